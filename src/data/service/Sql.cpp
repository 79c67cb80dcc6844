#include "data/service/Sql.h"

#include "data/service/StorageError.h"

#include <QtSql/QSqlError>

QSqlQuery Sql::exec(const QSqlDatabase& db, const QString& sql, const std::vector<QVariant>& values) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw StorageError::fromSql(query.lastError());
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw StorageError::fromSql(query.lastError());
    return query;
}

// Savepoints rather than BEGIN/COMMIT, so that a transaction may run inside another one.
void Sql::transaction(const QSqlDatabase& db, const std::function<void()>& body) {
    exec(db, QStringLiteral("SAVEPOINT storage_transaction"));
    try {
        body();
    } catch (...) {
        try {
            exec(db, QStringLiteral("ROLLBACK TO storage_transaction"));
            exec(db, QStringLiteral("RELEASE storage_transaction"));
        } catch (const StorageError&) {
            // The body's error is the one to report; SQLite has rolled back on its own when it cannot.
        }
        throw;
    }
    exec(db, QStringLiteral("RELEASE storage_transaction"));
}

QVariant Sql::text(const QString& value) {
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

QSet<QString> Sql::columnsOf(const QSqlDatabase& db, const QString& table) {
    QSqlQuery query = exec(db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    QSet<QString> columns;
    while (query.next())
        columns << query.value(1).toString();
    return columns;
}
