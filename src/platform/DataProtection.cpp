#include "platform/DataProtection.h"

#include "platform/AppPaths.h"
#include "platform/SecretBoxDataProtection.h"

QString DataProtection::readText(const QString& stored) {
    if (const auto secret = unprotect(stored))
        return QString::fromUtf8(*secret);
    return stored;
}

std::unique_ptr<DataProtection> DataProtection::createDefault() {
    return std::make_unique<SecretBoxDataProtection>(AppPaths::appSupportDir() +
                                                     QStringLiteral("/data-protection.key"));
}
