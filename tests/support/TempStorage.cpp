/*
 * Keeps a temporary data folder, a protection key and a storage service over that folder's files.
 * reopen swaps in a fresh service on the same files. The helpers that touch the database file
 * directly release the service first, so that what it wrote is in the file. quarantined reads the
 * file through a separate SQLite connection.
 */
#include "support/TempStorage.h"

#include "support/KeyValueDatabase.h"

#include <QFile>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

void TempStorage::reopen() {
    // The old service goes before the protection it was built with is replaced.
    _storage.reset();
    _protection = std::make_unique<SecretBoxDataProtection>(keyFile());
    // The new service is handed the new protection, and init runs on it before it is used.
    _storage = std::make_unique<StorageService>(databaseFile(), *_protection);
    _storage->init();
}

void TempStorage::reopenWithKeyValueDatabase(
    const std::vector<std::pair<QString, nlohmann::ordered_json>>& servers) {
    _storage.reset();
    // The file is rewritten only after the service over it has been released.
    writeKeyValueDatabase(databaseFile(), servers);
    reopen();
}

QByteArray TempStorage::closeAndReadDatabase() {
    _storage.reset();
    QFile file(databaseFile());
    // An unreadable file yields empty bytes rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<TempStorage::Quarantined> TempStorage::quarantined() const {
    const QString connection = QStringLiteral("temp-storage-quarantine");
    std::vector<Quarantined> rows;
    {
        // A named connection keeps this read apart from the default connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databaseFile());
        // Without an open database the query stays unbound, and the check below leaves the rows
        // empty.
        QSqlQuery query = db.open() ? QSqlQuery(db) : QSqlQuery();
        if (db.isOpen() &&
            query.exec(QStringLiteral("SELECT box, key, value, reason FROM quarantine ORDER BY rowid")))
            while (query.next())
                rows.push_back({query.value(0).toString(), query.value(1).toString(),
                                query.value(2).toString(), query.value(3).toString()});
    }
    // The database and query objects are in the inner scope so they are destroyed before the
    // connection is removed, as Qt requires.
    QSqlDatabase::removeDatabase(connection);
    return rows;
}
