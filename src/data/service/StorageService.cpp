#include "data/service/StorageService.h"

#include "data/service/ServerConfigAdapter.h"
#include "platform/DataProtection.h"

#include <QTimer>
#include <QUuid>
#include <QtSql/QSqlError>
#include <cstdio>

StorageService::StorageService(QString databaseFile, DataProtection& protection)
    : _databaseFile(std::move(databaseFile)),
      _connectionName(QStringLiteral("kelvardesk-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      _protection(protection) {}

StorageService::~StorageService() {
    _servers = Box();
    _otherBoxes.clear();
    QSqlDatabase::removeDatabase(_connectionName);
}

void StorageService::init() {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _connectionName);
    db.setDatabaseName(_databaseFile);
    if (!db.open())
        throw StorageError(("cannot open the local database: " + db.lastError().text()).toStdString());
    _servers = Box(db, QStringLiteral("servers"));
}

QList<ServerConfig> StorageService::getServers() {
    QList<ServerConfig> out;
    if (!_servers.isOpen())
        return out;
    const ServerConfigAdapter adapter(_protection);
    for (const Box::Entry& entry : _servers.entries()) {
        try {
            out << adapter.read(nlohmann::ordered_json::parse(entry.raw.toStdString()));
        } catch (const std::exception& e) {
            std::printf("[KelvarDesk] Failed to read server %s, removing corrupted entry: %s\n",
                        entry.key.toUtf8().constData(), e.what());
            std::fflush(stdout);
            // The removal is started, not awaited: the caller gets the readable entries first.
            QTimer::singleShot(0, &_deferred, [this, key = entry.key] {
                try {
                    _servers.remove(key);
                } catch (const StorageError&) {
                }
            });
        }
    }
    return out;
}

void StorageService::saveServer(const ServerConfig& config) {
    _servers.put(config.id, ServerConfigAdapter::typeId, ServerConfigAdapter(_protection).write(config));
}

void StorageService::deleteServer(const QString& id) {
    _servers.remove(id);
}

void StorageService::setDefaultServer(const QString& id) {
    if (!_servers.isOpen())
        return;
    for (const ServerConfig& c : getServers())
        saveServer(c.copyWith({.isDefault = c.id == id}));
}

void StorageService::reorderServers(const QList<ServerConfig>& configs) {
    if (!_servers.isOpen())
        return;
    // Clearing and rewriting in one transaction: a crash in between must not lose every saved gateway.
    _servers.transaction([&] {
        _servers.clear();
        for (const ServerConfig& c : configs)
            saveServer(c);
    });
}

Box& StorageService::box(const QString& name) {
    if (name == _servers.name())
        return _servers;
    for (auto& b : _otherBoxes)
        if (b->name() == name)
            return *b;
    _otherBoxes.push_back(std::make_unique<Box>(QSqlDatabase::database(_connectionName), name));
    return *_otherBoxes.back();
}
