/*
 * Seals secrets with libsodium secretbox under one key that is read lazily from the key file, or
 * generated and written there when none is usable. protect() and unprotect() share that cached
 * key, so the file is touched at most once per object unless writing fails. A sealed secret is
 * stored as the "kdp1:" prefix followed by Base64 of the nonce, then the MAC and ciphertext.
 */
#include "platform/SecretBoxDataProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>
#include <stdexcept>

namespace {
const QString kPrefix = QStringLiteral("kdp1:");
}

SecretBoxDataProtection::SecretBoxDataProtection(QString keyFile) : _keyFile(std::move(keyFile)) {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium failed to initialise");
}

// Returns the cached key when one is held; otherwise a key file of exactly the secretbox key size
// is taken as is, and anything else leads to a fresh key written to the file.
const QByteArray& SecretBoxDataProtection::key() {
    if (!_key.isEmpty())
        return _key;
    QFile file(_keyFile);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray stored = file.readAll();
        if (stored.size() == crypto_secretbox_KEYBYTES) {
            _key = stored;
            return _key;
        }
    }
    // The fresh key is cached only after it is fully written, so a failed write throws and the
    // next call tries again.
    QByteArray fresh(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(fresh.data()));
    QDir().mkpath(QFileInfo(_keyFile).absolutePath());
    QFile out(_keyFile);
    // Restrict the file before the key goes in, so it is never readable by others.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        out.write(fresh) != fresh.size())
        throw std::runtime_error("cannot write the data protection key file");
    out.close();
    _key = fresh;
    return _key;
}

// Layout example: a 10-byte secret gives a box of 24 nonce + 16 MAC + 10 bytes = 50, which is 68
// Base64 characters, so 73 characters with the prefix.
QString SecretBoxDataProtection::protect(const QByteArray& secret) {
    const QByteArray& k = key();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size(),
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // A new random nonce per call, so protecting the same secret twice gives two different
    // strings.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(secret.constData()),
                          static_cast<unsigned long long>(secret.size()), nonce,
                          reinterpret_cast<const unsigned char*>(k.constData()));
    return kPrefix + QString::fromLatin1(box.toBase64());
}

// Returns nullopt for a missing prefix, a box too short to hold nonce and MAC, or a box that fails
// authentication (altered text or another key).
std::optional<QByteArray> SecretBoxDataProtection::unprotect(const QString& stored) {
    if (!stored.startsWith(kPrefix))
        return std::nullopt;
    const QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    // The size check keeps the plaintext length computed below from going negative.
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    const QByteArray& k = key();
    QByteArray plain(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES),
                                   nonce, reinterpret_cast<const unsigned char*>(k.constData())) != 0)
        return std::nullopt;
    return plain;
}
