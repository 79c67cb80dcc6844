#include "platform/DataProtection.h"

#include "platform/AppPaths.h"
#include "platform/SecretBoxDataProtection.h"

std::optional<QString> DataProtection::readText(const QString& stored) {
    if (!isProtected(stored))
        return stored;
    if (const auto secret = unprotect(stored))
        return QString::fromUtf8(*secret);
    return std::nullopt;
}

std::unique_ptr<DataProtection> DataProtection::createDefault() {
    return std::make_unique<SecretBoxDataProtection>(AppPaths::appSupportDir() +
                                                     QStringLiteral("/data-protection.key"));
}
