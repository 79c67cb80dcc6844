#pragma once

#include <QString>
#include <QStringList>

// The method names of the OpenClaw gateway protocol that the program may send. Requests outside it are
// refused before anything goes on the wire, so a typo in a method name fails loudly instead of reaching the
// gateway.
class OpenClawProtocolCatalog {
public:
    // Every name, exact case, in the catalogue's stored order.
    static const QStringList& methods();
    static bool supportsMethod(const QString& name);
};
