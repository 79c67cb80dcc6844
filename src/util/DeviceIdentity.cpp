/*
 * Creates and uses the device's Ed25519 identity with libsodium. A random or given 32-byte seed
 * yields the key pair, and the device id is the hex SHA-256 of the raw public key. The signature
 * covers the handshake fields joined with "|". Keys are kept as unpadded base64url, and signing
 * decodes the stored private key again on each call.
 */
#include "util/DeviceIdentity.h"

#include "util/Base64Url.h"

#include <QSysInfo>
#include <sodium.h>

#include <stdexcept>

namespace {

void ensureSodium() {
    // sodium_init returns 0 on first success and 1 when libsodium is already initialised. Only a
    // negative result fails, so calling it before every operation is harmless.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium failed to initialise");
}

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}
unsigned char* bytes(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

} // namespace

DeviceIdentity DeviceIdentity::generate() {
    ensureSodium();
    QByteArray seed(crypto_sign_SEEDBYTES, Qt::Uninitialized);
    randombytes_buf(bytes(seed), crypto_sign_SEEDBYTES);
    DeviceIdentity identity = fromSeed(seed);
    // Only a generated identity takes the running system; fromSeed leaves the default earlier
    // value.
    identity.platform = identity.deviceFamily = runningPlatform();
    return identity;
}

QString DeviceIdentity::runningPlatform() {
    // The product type names a Linux system's distribution ("debian"); the kernel names the platform.
    const QString product = QSysInfo::productType();
    // A Linux system reports its distribution as the product type, so anything but Windows or
    // macOS falls back to the lowercased kernel type, for example "linux".
    if (product == QLatin1String("windows") || product == QLatin1String("macos"))
        return product;
    return QSysInfo::kernelType().trimmed().toLower();
}

DeviceIdentity DeviceIdentity::fromSeed(const QByteArray& seed) {
    if (seed.size() != crypto_sign_SEEDBYTES)
        throw std::invalid_argument("an Ed25519 seed has 32 bytes");
    ensureSodium();
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    crypto_sign_seed_keypair(bytes(publicKey), bytes(secretKey), bytes(seed));
    return {.deviceId = deviceIdFor(publicKey),
            .publicKey = Base64Url::encode(publicKey),
            .privateKey = Base64Url::encode(secretKey)};
}

QString DeviceIdentity::deviceIdFor(const QByteArray& rawPublicKey) {
    ensureSodium();
    QByteArray digest(crypto_hash_sha256_BYTES, Qt::Uninitialized);
    crypto_hash_sha256(bytes(digest), bytes(rawPublicKey),
                       static_cast<unsigned long long>(rawPublicKey.size()));
    return QString::fromLatin1(digest.toHex());
}

QString DeviceIdentity::buildAuthPayload(const QString& clientId, const QString& clientMode,
                                         const QString& nonce, const QString& role, const QStringList& scopes,
                                         qint64 signedAt, const QString& token) const {
    // The field order must match the text the gateway rebuilds. An empty token still occupies its
    // slot, giving two adjacent "|".
    const QStringList fields{
        QStringLiteral("v3"),      deviceId, clientId, clientMode, role,        scopes.join(QLatin1Char(',')),
        QString::number(signedAt), token,    nonce,    platform,   deviceFamily};
    return fields.join(QLatin1Char('|'));
}

QString DeviceIdentity::signPayload(const QString& text) const {
    const std::optional<QByteArray> secretKey = Base64Url::decode(privateKey);
    // The key must decode to exactly 64 bytes (seed, then public key) before libsodium signs with
    // it.
    if (!secretKey || secretKey->size() != crypto_sign_SECRETKEYBYTES)
        throw std::invalid_argument("the device private key is not a 64-byte Ed25519 key");
    ensureSodium();
    const QByteArray message = text.toUtf8();
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(bytes(signature), nullptr, bytes(message),
                         static_cast<unsigned long long>(message.size()), bytes(*secretKey));
    return Base64Url::encode(signature);
}

nlohmann::ordered_json DeviceIdentity::toJson() const {
    // ordered_json keeps the keys in this order when the map is written out.
    return {{"deviceId", deviceId.toStdString()},
            {"publicKey", publicKey.toStdString()},
            {"privateKey", privateKey.toStdString()},
            {"platform", platform.toStdString()},
            {"deviceFamily", deviceFamily.toStdString()}};
}
