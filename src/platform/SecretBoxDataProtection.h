#pragma once

#include "platform/DataProtection.h"

// libsodium secretbox under a per-installation key. The key lives in a file that only the owner may read
// (mode 0600), created when the first secret is protected. A key file that cannot be read as a key is moved
// aside, never overwritten: secrets sealed under it open again once it is put back.
class SecretBoxDataProtection : public DataProtection {
public:
    explicit SecretBoxDataProtection(QString keyFile);

    QString protect(const QByteArray& secret) override;
    bool isProtected(const QString& stored) const override;
    std::optional<QByteArray> unprotect(const QString& stored) override;

private:
    // The key from the key file, or an empty array when there is none (yet).
    const QByteArray& _storedKey();
    const QByteArray& _keyForWriting();

    QString _keyFile;
    QByteArray _key;
};
