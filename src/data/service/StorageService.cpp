/*
 * Keeps one named Qt SQL connection to the database file, and the ServerTable and Box objects
 * built on it. The name is made unique per instance by a random suffix. init first tears down any
 * previous connection. It then restricts the file, opens it, checks every page, upgrades the
 * schema and only then builds the server table. Any StorageError on the way closes everything
 * again before it propagates. moveDatabaseAside closes the connection before renaming anything, so
 * SQLite no longer holds the files it moves. The server methods forward to the ServerTable, and
 * transaction adds a savepoint only while the table is open.
 */
#include "data/service/StorageService.h"

#include "data/service/DatabaseSchema.h"
#include "data/service/Sql.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <algorithm>

namespace {
// The set the file is reduced to when anyone but its owner may touch it: owner read and write, no
// execute.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Every group and other bit; any one of them being set is enough to trigger the restriction.
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteOther | QFileDevice::ExeOther;

// SQLite gives its journal and WAL files the database file's permissions, so restricting the database file
// before SQLite first writes to it keeps every one of them private. An existing file is restricted too.
void makeOwnerOnly(const QString& path) {
    QFile file(path);
    // The file is opened for writing only when it does not exist, which creates it empty; an
    // existing database is never truncated.
    if (!file.exists() && !file.open(QIODevice::WriteOnly))
        throw StorageError(("cannot create " + path + ": " + file.errorString()).toStdString());
    // setPermissions replaces the whole set, so a file with any group or other bit ends with
    // exactly owner read and write.
    if (file.permissions().testAnyFlags(kOthers) && !file.setPermissions(kOwnerOnly))
        throw StorageError(("cannot restrict " + path + ": " + file.errorString()).toStdString());
}

// A damaged file often opens and answers its first statements; the integrity check reads every page.
void checkIntegrity(const QSqlDatabase& db) {
    QSqlQuery query(db);
    // quick_check answers a single row "ok" when the file is intact; otherwise only its first row
    // is read, and that row becomes the Damaged error's message.
    if (!query.exec(QStringLiteral("PRAGMA quick_check")))
        throw StorageError::fromSql(query.lastError());
    if (query.next() && query.value(0).toString() != QLatin1String("ok"))
        throw StorageError(query.value(0).toString().toStdString(), StorageError::Kind::Damaged);
}

// SQLite's own files beside the database: they belong to it and move with it.
const QStringList kCompanionSuffixes{QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                     QStringLiteral("-shm")};
} // namespace

// A fresh UUID in the connection name keeps two StorageService objects in one process from sharing
// an entry in Qt's connection registry.
StorageService::StorageService(QString databaseFile, DataProtection& protection)
    : _databaseFile(std::move(databaseFile)),
      _connectionName(QStringLiteral("kelvardesk-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      _protection(protection) {}

StorageService::~StorageService() {
    _close();
}

void StorageService::_close() {
    // The table and the boxes are dropped before the connection is removed, since they were built
    // on handles to it.
    _servers = ServerTable();
    _boxes.clear();
    if (QSqlDatabase::contains(_connectionName)) {
        // Passing false fetches the handle without opening it, so a connection that never opened
        // is not opened just to be closed.
        QSqlDatabase::database(_connectionName, false).close();
        QSqlDatabase::removeDatabase(_connectionName);
    }
}

void StorageService::init() {
    // Starting from a closed state lets init run again, for example after moveDatabaseAside,
    // without a leftover connection under the same name.
    _close();
    try {
        // Comes before open, so the file is already private when SQLite first writes to it.
        makeOwnerOnly(_databaseFile);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _connectionName);
        db.setDatabaseName(_databaseFile);
        if (!db.open())
            throw StorageError::fromSql(db.lastError());
        checkIntegrity(db);
        // The count adds up over every init of this object; _close does not reset it.
        _quarantined += DatabaseSchema::upgrade(db);
        // Built only once the schema has been brought up to this version.
        _servers = ServerTable(db, _protection);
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
    // Each existing file keeps its own suffix after the chosen base. A failure part-way leaves the
    // earlier files already moved.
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
    return _servers.all();
}

void StorageService::saveServer(const ServerConfig& config) {
    _servers.save(config);
}

void StorageService::deleteServer(const QString& id) {
    _servers.remove(id);
}

void StorageService::setDefaultServer(const QString& id) {
    _servers.setDefault(id);
}

void StorageService::reorderServers(const QList<ServerConfig>& configs) {
    _servers.replaceAll(configs);
}

void StorageService::transaction(const std::function<void()>& body) {
    // Without an open table there is no connection to put a savepoint on, so the body just runs.
    if (_servers.isOpen())
        Sql::transaction(QSqlDatabase::database(_connectionName, false), body);
    else
        body();
}

// Boxes are found by a linear search on name, and each is created only once. A returned reference
// stays valid while the vector grows, because each Box sits behind its own unique_ptr; it is
// cleared by _close.
Box& StorageService::box(const QString& name) {
    for (auto& b : _boxes)
        if (b->name() == name)
            return *b;
    // Unlike the other lookups here, this call opens the connection if it is not already open.
    _boxes.push_back(std::make_unique<Box>(QSqlDatabase::database(_connectionName), name));
    return *_boxes.back();
}
