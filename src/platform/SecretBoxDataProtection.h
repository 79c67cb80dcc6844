#pragma once

#include "platform/DataProtection.h"

// libsodium secretbox under a per-installation key. The key lives in a file that only the owner may read
// (mode 0600), created on first use.
class SecretBoxDataProtection : public DataProtection {
public:
    explicit SecretBoxDataProtection(QString keyFile);

    QString protect(const QByteArray& secret) override;
    std::optional<QByteArray> unprotect(const QString& stored) override;

private:
    const QByteArray& key();

    QString _keyFile;
    QByteArray _key;
};
