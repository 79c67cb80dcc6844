#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

// The installation's Ed25519 key pair and the device id derived from it: what proves to a gateway which
// device is connecting. Keys are base64url without padding; the private key is the 32-byte seed followed by
// the public key.
struct DeviceIdentity {
    QString deviceId;   // 64 lowercase hex: SHA-256 of the raw public key
    QString publicKey;  // base64url, no padding (43)
    QString privateKey; // base64url, no padding (86), seed||public

    // The platform and device family the handshake announces in its "client" object; they close the signed
    // text, in the gateway's normalised form (trimmed, ASCII lower case). A gateway pins them when it pairs
    // the device and asks for a new approval when they change, so they belong to the identity: a new one
    // takes the running system's, and one kept from before they were stored (or made from a seed) says
    // "windows", which every earlier version announced on every system.
    QString platform = earlierPlatform;
    QString deviceFamily = earlierPlatform;

    static constexpr QLatin1String earlierPlatform{"windows"};
    // "windows", "macos", "linux"…: the running system's name, lower case.
    static QString runningPlatform();

    // A fresh key pair from the system's secure random source, announcing the running system.
    static DeviceIdentity generate();
    // The key pair of a 32-byte seed. Throws std::invalid_argument for any other length.
    static DeviceIdentity fromSeed(const QByteArray& seed);
    // Lowercase hex SHA-256 of the raw public key.
    static QString deviceIdFor(const QByteArray& rawPublicKey);

    // The text the gateway rebuilds and checks against the signature: eleven fields joined with "|".
    QString buildAuthPayload(const QString& clientId, const QString& clientMode, const QString& nonce,
                             const QString& role, const QStringList& scopes, qint64 signedAt,
                             const QString& token) const;
    // The Ed25519 signature of the text's UTF-8 bytes, base64url without padding (86 characters). Throws
    // std::invalid_argument when the private key is not a base64url 64-byte key.
    QString signPayload(const QString& text) const;
    // The stored map: "deviceId", "publicKey", "privateKey" (in plain form; the store protects the private
    // key), "platform", "deviceFamily".
    nlohmann::ordered_json toJson() const;

    bool operator==(const DeviceIdentity&) const = default;
};
