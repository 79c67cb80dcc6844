#include "platform/SecretBoxDataProtection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <sodium.h>
#include <stdexcept>

namespace {
const QString kPrefix = QStringLiteral("kdp1:");

void say(const QString& line) {
    std::printf("[KelvarDesk] %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Renames a key file that holds no key to a free name beside it; false when it cannot be moved.
bool moveAside(const QString& path) {
    const QString base = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, aside))
        return false;
    say(QStringLiteral("The data protection key file was damaged; it was kept as ") + aside);
    return true;
}
} // namespace

SecretBoxDataProtection::SecretBoxDataProtection(QString keyFile) : _keyFile(std::move(keyFile)) {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium failed to initialise");
}

const QByteArray& SecretBoxDataProtection::_storedKey() {
    if (!_key.isEmpty() || !QFileInfo::exists(_keyFile))
        return _key;
    QFile file(_keyFile);
    const QByteArray stored = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (stored.size() == crypto_secretbox_KEYBYTES)
        _key = stored;
    else if (!moveAside(_keyFile))
        say(QStringLiteral("The data protection key file is damaged and cannot be moved aside: ") + _keyFile);
    return _key;
}

const QByteArray& SecretBoxDataProtection::_keyForWriting() {
    if (!_storedKey().isEmpty())
        return _key;
    QByteArray fresh(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(fresh.data()));
    QDir().mkpath(QFileInfo(_keyFile).absolutePath());
    QFile out(_keyFile);
    // A new file only (a damaged one that could not be moved stays as it is); restricted before the key goes
    // in, so it is never readable by others.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        out.write(fresh) != fresh.size())
        throw std::runtime_error("cannot write the data protection key file");
    out.close();
    _key = fresh;
    return _key;
}

QString SecretBoxDataProtection::protect(const QByteArray& secret) {
    const QByteArray& k = _keyForWriting();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size(),
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(secret.constData()),
                          static_cast<unsigned long long>(secret.size()), nonce,
                          reinterpret_cast<const unsigned char*>(k.constData()));
    return kPrefix + QString::fromLatin1(box.toBase64());
}

bool SecretBoxDataProtection::isProtected(const QString& stored) const {
    return stored.startsWith(kPrefix);
}

std::optional<QByteArray> SecretBoxDataProtection::unprotect(const QString& stored) {
    if (!isProtected(stored))
        return std::nullopt;
    const QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    const QByteArray& k = _storedKey();
    if (k.isEmpty())
        return std::nullopt;
    QByteArray plain(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES),
                                   nonce, reinterpret_cast<const unsigned char*>(k.constData())) != 0)
        return std::nullopt;
    return plain;
}
