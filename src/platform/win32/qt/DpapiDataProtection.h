#pragma once

#include "platform/DataProtection.h"

// Windows' own per-user protection (DPAPI): no key of ours to keep, and only the same Windows user can open
// what was sealed.
class DpapiDataProtection : public DataProtection {
public:
    QString protect(const QByteArray& secret) override;
    bool isProtected(const QString& stored) const override;
    std::optional<QByteArray> unprotect(const QString& stored) override;
};
