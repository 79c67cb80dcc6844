#pragma once

#include "data/model/ServerConfig.h"
#include "data/service/Box.h"
#include "data/service/ServerTable.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class DataProtection;

// The local database: one SQLite file in the application data folder, holding the saved gateways' table and
// a table per box, at the schema version DatabaseSchema describes. The file is the user's: it is readable by
// its owner only, and it is never overwritten or deleted by the program.
class StorageService {
public:
    StorageService(QString databaseFile, DataProtection& protection);
    ~StorageService();
    StorageService(const StorageService&) = delete;
    StorageService& operator=(const StorageService&) = delete;

    // Opens the database and brings a file of an earlier version up to this one. Throws StorageError, saying
    // what is wrong, when the file cannot be created or opened, is damaged, was written by a newer version or
    // holds tables of another shape; nothing is open then.
    void init();
    bool isOpen() const { return _servers.isOpen(); }
    const QString& databaseFile() const { return _databaseFile; }

    // Closes the database and renames its file (and SQLite's files beside it) to a new name in the same
    // folder, so that the next init starts with an empty database. Answers the new name; throws StorageError
    // when the file cannot be moved.
    QString moveDatabaseAside();

    QList<ServerConfig> getServers();
    void saveServer(const ServerConfig& config);
    void deleteServer(const QString& id);
    void setDefaultServer(const QString& id);
    // The given records become the whole list, in this order; all or nothing.
    void reorderServers(const QList<ServerConfig>& configs);
    // Runs the body's writes as one transaction (see Sql::transaction). Without an open database, just runs
    // it.
    void transaction(const std::function<void()>& body);

    // How many unreadable gateway records were moved to quarantine in this run.
    int quarantinedCount() const { return _quarantined; }

    // Another named box of the same database (opened on first request).
    Box& box(const QString& name);
    DataProtection& protection() { return _protection; }

private:
    void _close();

    QString _databaseFile;
    QString _connectionName;
    DataProtection& _protection;
    ServerTable _servers;
    std::vector<std::unique_ptr<Box>> _boxes;
    int _quarantined = 0;
};
