/*
 * Checks the setup-code answer and keeps only the QR image and the expiry.
 */
#include "data/model/OpenClawDevicePairSetupCodeResponse.h"

#include "util/StrictJson.h"

#include <cmath>
#include <stdexcept>

template <>
OpenClawDevicePairSetupCodeResponse fromJson<OpenClawDevicePairSetupCodeResponse>(const Json& json) {
    // Each of these four must be non-blank text after trimming, and a payload that is not an
    // object fails on "setupCode", the first of them.
    for (const char* key : {"setupCode", "gatewayUrl", "auth", "urlSource"}) {
        const auto it = json.is_object() ? json.find(key) : json.end();
        if (!json.is_object() || it == json.end() || !it->is_string() ||
            toQString(it->get<std::string>()).trimmed().isEmpty())
            throw std::runtime_error(std::string("device.pair.setupCode response missing ") + key);
    }
    using StrictJson::Kind;
    for (const auto& [key, kind] : {std::pair{"setupId", Kind::Text},
                                    {"joinUrl", Kind::Text},
                                    {"access", Kind::Text},
                                    {"gatewayUrls", Kind::List},
                                    {"accessDowngraded", Kind::Boolean}})
        StrictJson::check(json, key, kind);
    OpenClawDevicePairSetupCodeResponse out;
    out.qrDataUrl = StrictJson::text(json, "qrDataUrl");
    if (const std::optional<double> expires = StrictJson::number(json, "expiresAtMs"))
        out.expiresAtMs = static_cast<qint64>(std::trunc(*expires));
    return out;
}
