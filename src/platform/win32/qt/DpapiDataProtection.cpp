/*
 * Stores a secret as "dpapi1:" followed by the Base64 of its DPAPI blob; isProtected checks only
 * that prefix, and unprotect undoes both steps.
 */
#include "platform/win32/qt/DpapiDataProtection.h"

#include "platform/win32/Dpapi.h"

#include <stdexcept>

namespace {
const QString kPrefix = QStringLiteral("dpapi1:");
} // namespace

QString DpapiDataProtection::protect(const QByteArray& secret) {
    const auto blob = dpapiProtect(secret.toStdString());
    // Storing the secret in the clear instead is never an option.
    if (!blob)
        throw std::runtime_error("Windows data protection refused to protect a secret");
    return kPrefix + QString::fromLatin1(QByteArray::fromStdString(*blob).toBase64());
}

bool DpapiDataProtection::isProtected(const QString& stored) const {
    return stored.startsWith(kPrefix);
}

std::optional<QByteArray> DpapiDataProtection::unprotect(const QString& stored) {
    if (!isProtected(stored))
        return std::nullopt;
    // fromBase64 skips characters outside the alphabet instead of failing, so a garbled text still
    // reaches dpapiUnprotect, where a damaged blob gives nothing.
    const auto blob = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    const auto secret = dpapiUnprotect(blob.toStdString());
    if (!secret)
        return std::nullopt;
    return QByteArray::fromStdString(*secret);
}
