/*
 * Maps raw gateway error code strings to GatewayErrorCode by searching for known fragments, and
 * names each code as text. gatewayErrorCodeFromRaw uppercases its input and returns the kind of
 * the first fragment in kFragments that it contains, else serverError.
 */
#include "data/service/GatewayErrorCode.h"

#include <QLatin1String>
#include <array>
#include <utility>

namespace {

using enum GatewayErrorCode;

// Order matters: a code such as "AUTH_DEVICE_TOKEN_MISMATCH" also contains "TOKEN_MISMATCH", and the more
// specific fragment must win.
constexpr std::array<std::pair<QLatin1String, GatewayErrorCode>, 16> kFragments{{
    {QLatin1String("PAIRING_REQUIRED"), pairingRequired},
    {QLatin1String("NOT_PAIRED"), deviceNotPaired},
    {QLatin1String("NOT_APPROVED"), deviceNotApproved},
    {QLatin1String("NOT APPROVED"), deviceNotApproved},
    {QLatin1String("PROTOCOL"), protocolMismatch},
    {QLatin1String("RATE_LIMIT"), authRateLimited},
    {QLatin1String("BOOTSTRAP"), authBootstrapTokenInvalid},
    {QLatin1String("DEVICE_TOKEN"), authDeviceTokenMismatch},
    {QLatin1String("TOKEN_MISMATCH"), authTokenMismatch},
    {QLatin1String("SCOPE"), authScopeMismatch},
    {QLatin1String("UNAUTHORIZED"), authUnauthorized},
    {QLatin1String("AUTH_INVALID"), authUnauthorized},
    {QLatin1String("AUTH_REQUIRED"), authRequired},
    {QLatin1String("TOKEN_MISSING"), authRequired},
    {QLatin1String("DEVICE_IDENTITY"), deviceIdentityRequired},
    {QLatin1String("DEVICE_AUTH"), deviceAuthInvalid},
}};

} // namespace

GatewayErrorCode gatewayErrorCodeFromRaw(const QString& code) {
    // Uppercasing lets lowercase codes match. "AUTH_DEVICE_TOKEN_MISMATCH" reaches "DEVICE_TOKEN"
    // before "TOKEN_MISMATCH" and gives authDeviceTokenMismatch; an empty or unknown code matches
    // nothing and gives serverError.
    const QString upper = code.toUpper();
    for (const auto& [fragment, kind] : kFragments)
        if (upper.contains(fragment))
            return kind;
    return serverError;
}

QString gatewayErrorCodeText(GatewayErrorCode code) {
    // The preset name also covers a value that matches no case below.
    const char* name = "serverError";
    switch (code) {
    case pairingRequired:
        name = "pairingRequired";
        break;
    case deviceNotPaired:
        name = "deviceNotPaired";
        break;
    case deviceNotApproved:
        name = "deviceNotApproved";
        break;
    case protocolMismatch:
        name = "protocolMismatch";
        break;
    case authRateLimited:
        name = "authRateLimited";
        break;
    case authBootstrapTokenInvalid:
        name = "authBootstrapTokenInvalid";
        break;
    case authDeviceTokenMismatch:
        name = "authDeviceTokenMismatch";
        break;
    case authTokenMismatch:
        name = "authTokenMismatch";
        break;
    case authScopeMismatch:
        name = "authScopeMismatch";
        break;
    case authUnauthorized:
        name = "authUnauthorized";
        break;
    case authRequired:
        name = "authRequired";
        break;
    case deviceIdentityRequired:
        name = "deviceIdentityRequired";
        break;
    case deviceAuthInvalid:
        name = "deviceAuthInvalid";
        break;
    case serverError:
        name = "serverError";
        break;
    }
    // For example, authRequired gives "GatewayErrorCode.authRequired".
    return QStringLiteral("GatewayErrorCode.") + QLatin1String(name);
}
