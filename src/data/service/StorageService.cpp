#include "data/service/StorageService.h"

#include "data/service/ServerConfigAdapter.h"
#include "platform/DataProtection.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteOther | QFileDevice::ExeOther;

// SQLite gives its journal and WAL files the database file's permissions, so restricting the database file
// before SQLite first writes to it keeps every one of them private. An existing file is restricted too.
void makeOwnerOnly(const QString& path) {
    QFile file(path);
    if (!file.exists() && !file.open(QIODevice::WriteOnly))
        throw StorageError(("cannot create " + path + ": " + file.errorString()).toStdString());
    if (file.permissions().testAnyFlags(kOthers) && !file.setPermissions(kOwnerOnly))
        throw StorageError(("cannot restrict " + path + ": " + file.errorString()).toStdString());
}

// A damaged file often opens and answers its first statements; the integrity check reads every page.
void checkIntegrity(const QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA quick_check")))
        throw StorageError::fromSql(query.lastError());
    if (query.next() && query.value(0).toString() != QLatin1String("ok"))
        throw StorageError(query.value(0).toString().toStdString(), StorageError::Kind::Damaged);
}

// SQLite's own files beside the database: they belong to it and move with it.
const QStringList kCompanionSuffixes{QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                     QStringLiteral("-shm")};
} // namespace

StorageService::StorageService(QString databaseFile, DataProtection& protection)
    : _databaseFile(std::move(databaseFile)),
      _connectionName(QStringLiteral("kelvardesk-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      _protection(protection) {}

StorageService::~StorageService() {
    _close();
}

void StorageService::_close() {
    _servers = Box();
    _otherBoxes.clear();
    if (QSqlDatabase::contains(_connectionName)) {
        QSqlDatabase::database(_connectionName, false).close();
        QSqlDatabase::removeDatabase(_connectionName);
    }
}

void StorageService::init() {
    _close();
    try {
        makeOwnerOnly(_databaseFile);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _connectionName);
        db.setDatabaseName(_databaseFile);
        if (!db.open())
            throw StorageError::fromSql(db.lastError());
        checkIntegrity(db);
        Box::checkTables(db);
        _servers = Box(db, QStringLiteral("servers"));
    } catch (const StorageError&) {
        _close();
        throw;
    }
}

QString StorageService::moveDatabaseAside() {
    _close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = _databaseFile + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; std::any_of(kCompanionSuffixes.begin(), kCompanionSuffixes.end(),
                                [&](const QString& s) { return QFileInfo::exists(aside + s); });
         ++n)
        aside = _databaseFile + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    for (const QString& suffix : kCompanionSuffixes) {
        QFile file(_databaseFile + suffix);
        // QFile::rename never replaces an existing file.
        if (file.exists() && !file.rename(aside + suffix))
            throw StorageError(
                ("cannot move " + file.fileName() + " aside: " + file.errorString()).toStdString());
    }
    return aside;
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
            std::printf("[KelvarDesk] Failed to read server %s, moving it to quarantine: %s\n",
                        entry.key.toUtf8().constData(), e.what());
            std::fflush(stdout);
            try {
                _servers.moveToQuarantine(entry, QString::fromUtf8(e.what()));
                ++_quarantined;
            } catch (const StorageError& error) {
                std::printf("[KelvarDesk] Cannot move server %s to quarantine, it stays in place: %s\n",
                            entry.key.toUtf8().constData(), error.what());
                std::fflush(stdout);
            }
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
    // One transaction: a crash half-way must not leave two default gateways, or none.
    _servers.transaction([&] {
        for (const ServerConfig& c : getServers())
            saveServer(c.copyWith({.isDefault = c.id == id}));
    });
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

void StorageService::transaction(const std::function<void()>& body) {
    if (_servers.isOpen())
        _servers.transaction(body);
    else
        body();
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
