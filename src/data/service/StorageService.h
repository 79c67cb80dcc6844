#pragma once

#include "data/model/ServerConfig.h"
#include "data/service/Box.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class DataProtection;

// The local database: one SQLite file in the per-user documents folder, a table per box.
class StorageService {
public:
    StorageService(QString databaseFile, DataProtection& protection);
    ~StorageService();
    StorageService(const StorageService&) = delete;
    StorageService& operator=(const StorageService&) = delete;

    // Opens the database and the box "servers". Throws StorageError when the file cannot be opened.
    void init();
    bool isOpen() const { return _servers.isOpen(); }

    QList<ServerConfig> getServers();
    void saveServer(const ServerConfig& config);
    void deleteServer(const QString& id);
    void setDefaultServer(const QString& id);
    // The given records become the whole box, in this order; all or nothing.
    void reorderServers(const QList<ServerConfig>& configs);

    // Another named box of the same database (opened on first request).
    Box& box(const QString& name);
    DataProtection& protection() { return _protection; }

private:
    QString _databaseFile;
    QString _connectionName;
    DataProtection& _protection;
    Box _servers;
    std::vector<std::unique_ptr<Box>> _otherBoxes;
    QObject _deferred; // context of deferred work, cancelled with this service
};
