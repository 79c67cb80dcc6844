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
    // Whether the stored text is in this protection's form (whether or not it can be opened here).
    virtual bool isProtected(const QString& stored) const = 0;
    // The secret, or nothing when the text is not in this protection's form or cannot be opened here (its key
    // is gone, or it was sealed for another user or installation).
    virtual std::optional<QByteArray> unprotect(const QString& stored) = 0;

    // A stored value as plain text: values written before protection existed are taken as they stand. Nothing
    // when the value is protected but cannot be opened: such a value is never a secret to use or show.
    std::optional<QString> readText(const QString& stored);
    QString protectText(const QString& text) { return protect(text.toUtf8()); }

    // This platform's protection: DPAPI on Windows; elsewhere a key kept under the app-support folder.
    static std::unique_ptr<DataProtection> createDefault();
};
