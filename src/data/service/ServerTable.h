#pragma once

#include "data/model/ServerConfig.h"

#include <QList>
#include <QString>
#include <QtSql/QSqlDatabase>

class DataProtection;

// The saved gateways: the table "servers", a row per gateway in named columns, in the user's order. Tokens
// and passwords go in sealed by the data protection and come out opened; a secret that cannot be opened here
// is carried sealed (ServerConfig::sealedToken) and written back exactly as it was stored.
class ServerTable {
public:
    ServerTable() = default; // closed: reads nothing, writes nothing
    ServerTable(QSqlDatabase db, DataProtection& protection);

    bool isOpen() const { return _protection != nullptr; }

    QList<ServerConfig> all() const;
    // A new id goes last; a known one is rewritten in its place.
    void save(const ServerConfig& config);
    void remove(const QString& id);
    // Flags the given gateway as the default and every other one as not.
    void setDefault(const QString& id);
    // The given records become the whole table, in this order.
    void replaceAll(const QList<ServerConfig>& configs);

    // Throws StorageError when the database holds a table of this name without the columns it is read with.
    static void checkColumns(const QSqlDatabase& db);

private:
    QSqlDatabase _db;
    DataProtection* _protection = nullptr;
};
