#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Protects secrets at rest for the current operating-system user.
class DataProtection {
public:
    virtual ~DataProtection() = default;

    // The protected text form of the secret.
    virtual QString protect(const QByteArray& secret) = 0;
    // The secret, or nothing when the text is not in this protection's form (or not ours to open).
    virtual std::optional<QByteArray> unprotect(const QString& stored) = 0;

    // A stored value as plain text: values written before protection existed are taken as they stand.
    QString readText(const QString& stored);
    QString protectText(const QString& text) { return protect(text.toUtf8()); }

    // This platform's protection, keeping its key under the app-support folder.
    static std::unique_ptr<DataProtection> createDefault();
};
