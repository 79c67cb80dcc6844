/*
 * Creates a fresh SQLite file through a named Qt SQL connection and puts each entry into the
 * "servers" box under its key with type 0.
 */
#include "support/KeyValueDatabase.h"

#include "data/service/Box.h"

#include <QFile>
#include <QtSql/QSqlDatabase>
#include <gtest/gtest.h>

void writeKeyValueDatabase(const QString& databaseFile,
                           const std::vector<std::pair<QString, nlohmann::ordered_json>>& servers) {
    const QString connection = QStringLiteral("key-value-database");
    // Removing the file first means the database holds only what this call writes.
    QFile::remove(databaseFile);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databaseFile);
        ASSERT_TRUE(db.open());
        Box box(db, QStringLiteral("servers"));
        for (const auto& [key, values] : servers)
            box.put(key, 0, values);
    }
    // Runs after the block closes, because the QSqlDatabase and Box must be destroyed before their
    // connection is removed.
    QSqlDatabase::removeDatabase(connection);
}
