#pragma once

#include <QSet>
#include <QString>
#include <QVariant>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <functional>
#include <vector>

// The few ways the storage classes speak to SQLite; every refusal is thrown as a StorageError.
namespace Sql {
// Runs one statement with its values bound in order, and hands back the query to read its rows from.
QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const std::vector<QVariant>& values = {});

// Runs the body in one transaction: either all of its writes land or none do, also when the process dies
// half-way. Transactions nest (the inner one lands with the outer one).
void transaction(const QSqlDatabase& db, const std::function<void()>& body);

// The text to bind to a NOT NULL column: Qt binds a null QString as NULL, and an empty text is no NULL.
QVariant text(const QString& value);

// The names of a table's columns; empty when there is no such table.
QSet<QString> columnsOf(const QSqlDatabase& db, const QString& table);
} // namespace Sql
