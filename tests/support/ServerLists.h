#pragma once

#include "data/model/ServerConfig.h"

#include <QList>
#include <QStringList>

// The ids of a list of saved gateways, all of them or the ones flagged default, in list order.
inline QStringList ids(const QList<ServerConfig>& list) {
    QStringList out;
    for (const auto& c : list)
        out << c.id;
    return out;
}

inline QStringList defaults(const QList<ServerConfig>& list) {
    QStringList out;
    for (const auto& c : list)
        if (c.isDefault)
            out << c.id;
    return out;
}
