#include "platform/DataProtection.h"

#include "platform/AppPaths.h"
#include "platform/SecretBoxDataProtection.h"

#ifdef Q_OS_WIN
#include "platform/win32/qt/DpapiDataProtection.h"
#endif

std::optional<QString> DataProtection::readText(const QString& stored) {
    if (!isProtected(stored))
        return stored;
    if (const auto secret = unprotect(stored))
        return QString::fromUtf8(*secret);
    return std::nullopt;
}

std::unique_ptr<DataProtection> DataProtection::createDefault() {
#ifdef Q_OS_WIN
    return std::make_unique<DpapiDataProtection>();
#else
    return std::make_unique<SecretBoxDataProtection>(AppPaths::appSupportDir() +
                                                     QStringLiteral("/data-protection.key"));
#endif
}
