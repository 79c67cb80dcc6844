#pragma once

#include "util/FromJson.h"

#include <QString>
#include <optional>

// The answer of "device.pair.setupCode" as far as the client shows it: the QR image the gateway rendered and
// when the code expires. The rest of the answer is only checked.
struct OpenClawDevicePairSetupCodeResponse {
    // A data URL of a PNG image of the QR code.
    std::optional<QString> qrDataUrl;
    // Milliseconds since the Unix epoch.
    std::optional<qint64> expiresAtMs;

    bool operator==(const OpenClawDevicePairSetupCodeResponse&) const = default;
};

// Throws std::runtime_error when a required text is missing or blank ("device.pair.setupCode response missing
// setupCode", …) or an optional key holds a value of the wrong type.
template <>
OpenClawDevicePairSetupCodeResponse fromJson<OpenClawDevicePairSetupCodeResponse>(const Json& json);
