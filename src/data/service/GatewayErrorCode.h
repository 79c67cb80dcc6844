#pragma once

#include <QString>

// The kinds of gateway failure that screens react to (pairing, protocol, credentials); everything else is a
// plain server error.
enum class GatewayErrorCode {
    pairingRequired,
    deviceNotPaired,
    deviceNotApproved,
    protocolMismatch,
    authRateLimited,
    authBootstrapTokenInvalid,
    authDeviceTokenMismatch,
    authTokenMismatch,
    authScopeMismatch,
    authUnauthorized,
    authRequired,
    deviceIdentityRequired,
    deviceAuthInvalid,
    serverError,
};

// The kind of a response error's raw code. Gateways vary the exact codes between versions, so the code is
// matched by the fragments it contains, in a fixed order of precedence, case-insensitively.
GatewayErrorCode gatewayErrorCodeFromRaw(const QString& code);

// "GatewayErrorCode." followed by the kind's name.
QString gatewayErrorCodeText(GatewayErrorCode code);
