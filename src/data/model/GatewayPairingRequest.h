#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Where a gateway is and the one-time token that admits a new device to it, as a pairing setup code carries
// them. An immutable value.
struct GatewayPairingRequest {
    QString host;
    int port = 0;
    bool secure = false;
    QString bootstrapToken;
    std::optional<QString> token;
    std::optional<QString> password;
    std::optional<QString> path;
    // Further addresses to try, normalised, at most 8, without duplicates and without the main address. Like
    // the main address, each one is either TLS or on the local network; the code's other addresses are left
    // out.
    QStringList fallbackUrls;
    // SHA-256 of the gateway's certificate as 64 lower-case hex digits.
    std::optional<QString> tlsFingerprint;

    bool operator==(const GatewayPairingRequest&) const = default;

    QString wsUrl() const;
    // The main address first, then the fallbacks in order.
    QStringList candidateUrls() const;

    // Reads a setup code as scanned or pasted: the JSON document itself, or its base64url form, either one
    // behind "oc-pair://", or the base64url form as one word of a longer text. Nothing when no valid code is
    // found (an expired one included).
    static std::optional<GatewayPairingRequest> fromSetupCode(const QString& text);
    // True when the text holds a code that fromSetupCode would accept but for its expiry having passed.
    static bool isExpiredSetupCode(const QString& text);
};
