#include "data/service/DeviceIdentityManager.h"

#include "data/service/StorageService.h"
#include "platform/DataProtection.h"
#include "util/Base64Url.h"
#include "util/StrictJson.h"

#include <cstdio>
#include <stdexcept>

using Json = nlohmann::ordered_json;

namespace {

const QString kBox = QStringLiteral("device");
const QString kIdentityKey = QStringLiteral("identity");
const QString kVersionKey = QStringLiteral("identity_version");
constexpr int kCurrentVersion = 2;
// The box holds plain JSON values; no adapter stands behind them.
constexpr int kPlainValueTypeId = 0;
constexpr qsizetype kPlainPrivateKeyLength = 86;

// Console lines for whoever runs the program: the loggers are silenced, these are not.
void say(const QString& line) {
    std::printf("[KelvarDesk] %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

std::optional<Json> readStored(const Box& box, const QString& key) {
    const std::optional<Box::Entry> entry = box.get(key);
    if (!entry)
        return std::nullopt;
    return Json::parse(entry->raw.toStdString());
}

// A stored key pair must be usable: a record that cannot sign, or whose parts do not belong together, is
// corrupt.
void checkKeyPair(const DeviceIdentity& identity) {
    const std::optional<QByteArray> secretKey = Base64Url::decode(identity.privateKey);
    const std::optional<QByteArray> publicKey = Base64Url::decode(identity.publicKey);
    if (!secretKey || secretKey->size() != 64 || !publicKey || secretKey->right(32) != *publicKey)
        throw std::runtime_error("stored device keys do not form an Ed25519 key pair");
    if (DeviceIdentity::deviceIdFor(*publicKey) != identity.deviceId)
        throw std::runtime_error("stored device id does not match its public key");
}

} // namespace

DeviceIdentityManager::DeviceIdentityManager(StorageService& storage) : _storage(storage) {}

std::function<DeviceIdentity()> DeviceIdentityManager::provider() {
    return [this] { return getOrCreate(); };
}

DeviceIdentity DeviceIdentityManager::getOrCreate() {
    if (!_loadTried)
        _load();
    if (!_identity) {
        _identity = DeviceIdentity::generate();
        _save(*_identity);
    }
    return *_identity;
}

void DeviceIdentityManager::_load() {
    try {
        Box& box = _storage.box(kBox);
        const std::optional<Json> version = readStored(box, kVersionKey);
        if (version && !version->is_null() && !version->is_number_integer())
            throw std::runtime_error("identity_version is not an integer");
        const std::optional<Json> identity = readStored(box, kIdentityKey);
        if (identity && !identity->is_object())
            throw std::runtime_error("identity is not a map");
        if (identity) {
            const qint64 storedVersion = version && !version->is_null() ? version->get<qint64>() : 1;
            if (storedVersion == kCurrentVersion) {
                _identity = _readIdentity(*identity);
                say(QStringLiteral("Loaded device identity: ") + _identity->deviceId);
            } else {
                say(QStringLiteral("Clearing outdated device identity (v%1 -> v%2)")
                        .arg(storedVersion)
                        .arg(kCurrentVersion));
                box.remove(kIdentityKey);
            }
        }
    } catch (const std::exception& e) {
        _identity.reset();
        say(QStringLiteral("Failed to load device identity: ") + QString::fromUtf8(e.what()));
        _setAside(QString::fromUtf8(e.what()));
    }
    _loadTried = true;
}

// The new identity will take the record's place; the unreadable one is kept in quarantine, so that its key
// pair is not lost for good (it opens again when the protection key that sealed it comes back).
void DeviceIdentityManager::_setAside(const QString& reason) {
    try {
        Box& box = _storage.box(kBox);
        if (const std::optional<Box::Entry> entry = box.get(kIdentityKey)) {
            box.moveToQuarantine(*entry, reason);
            say(QStringLiteral("Moved the unreadable device identity to quarantine"));
        }
    } catch (const StorageError& e) {
        say(QStringLiteral("Cannot move the unreadable device identity to quarantine: ") +
            QString::fromUtf8(e.what()));
    }
}

DeviceIdentity DeviceIdentityManager::_readIdentity(const Json& stored) {
    const QString privateKey = StrictJson::requiredText(stored, "privateKey");
    DeviceIdentity identity{.deviceId = StrictJson::requiredText(stored, "deviceId"),
                            .publicKey = StrictJson::requiredText(stored, "publicKey"),
                            .privateKey = privateKey};
    // Records from before these were kept were paired as "windows" (the default), whatever the system.
    if (const std::optional<QString> platform = StrictJson::text(stored, "platform"))
        identity.platform = *platform;
    if (const std::optional<QString> family = StrictJson::text(stored, "deviceFamily"))
        identity.deviceFamily = *family;
    // Records from before protection hold the plain key; a protected one is always longer.
    if (privateKey.size() != kPlainPrivateKeyLength) {
        const std::optional<QByteArray> sealed = Base64Url::decode(privateKey);
        const std::optional<QByteArray> plain =
            sealed ? _storage.protection().unprotect(QString::fromUtf8(*sealed)) : std::nullopt;
        if (!plain)
            throw std::runtime_error("the stored private key cannot be unprotected");
        identity.privateKey = QString::fromUtf8(*plain);
    }
    checkKeyPair(identity);
    return identity;
}

void DeviceIdentityManager::_save(const DeviceIdentity& identity) {
    try {
        Json stored = identity.toJson();
        const QString sealed = _storage.protection().protect(identity.privateKey.toUtf8());
        stored["privateKey"] = Base64Url::encode(sealed.toUtf8()).toStdString();
        Box& box = _storage.box(kBox);
        // Both values or neither: an identity left without its version would be discarded as outdated next
        // run.
        box.transaction([&] {
            box.put(kIdentityKey, kPlainValueTypeId, stored);
            box.put(kVersionKey, kPlainValueTypeId, kCurrentVersion);
        });
        say(QStringLiteral("Saved new device identity: ") + identity.deviceId);
    } catch (const std::exception& e) {
        say(QStringLiteral("Failed to save device identity: ") + QString::fromUtf8(e.what()));
    }
}
