/*
 * Stores each box as its own SQLite table, "box_" followed by the box name, with one row per key
 * holding a type id and the JSON value as text. A default-constructed box stays closed, so every
 * read answers empty and every write does nothing. Reads follow rowid, which the upsert in put
 * keeps for an existing key. Entries that cannot be read move to one quarantine table shared by
 * all boxes and created on first use. checkTables compares existing tables against the columns
 * these queries need.
 */
#include "data/service/Box.h"

#include "data/service/Sql.h"

#include <QDateTime>
#include <QSet>
#include <QtSql/QSqlQuery>

namespace {
const QString kQuarantineTable = QStringLiteral("quarantine");
const QString kBoxTablePrefix = QStringLiteral("box_");
} // namespace

Box::Box(QSqlDatabase db, QString name)
    : _db(std::move(db)), _name(std::move(name)), _table(kBoxTablePrefix + _name) {
    Sql::exec(
        _db,
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS \"%1\" (key TEXT PRIMARY KEY NOT NULL, type_id INTEGER NOT NULL, "
            "value TEXT NOT NULL)")
            .arg(_table));
    // Only this constructor opens a box, and only once its table exists.
    _open = true;
}

std::vector<Box::Entry> Box::entries() const {
    std::vector<Entry> out;
    if (!_open)
        return out;
    QSqlQuery query =
        Sql::exec(_db, QStringLiteral("SELECT key, type_id, value FROM \"%1\" ORDER BY rowid").arg(_table));
    while (query.next())
        out.push_back({query.value(0).toString(), query.value(1).toInt(), query.value(2).toString()});
    return out;
}

std::optional<Box::Entry> Box::get(const QString& key) const {
    if (!_open)
        return std::nullopt;
    QSqlQuery query =
        Sql::exec(_db, QStringLiteral("SELECT type_id, value FROM \"%1\" WHERE key = ?").arg(_table), {key});
    if (!query.next())
        return std::nullopt;
    return Entry{key, query.value(0).toInt(), query.value(1).toString()};
}

void Box::put(const QString& key, int typeId, const Json& value) {
    if (!_open)
        return;
    // An upsert keeps the row (and so the key's place in the order) when the key exists.
    Sql::exec(
        _db,
        QStringLiteral("INSERT INTO \"%1\" (key, type_id, value) VALUES (?, ?, ?) "
                       "ON CONFLICT(key) DO UPDATE SET type_id = excluded.type_id, value = excluded.value")
            .arg(_table),
        {key, typeId, QString::fromStdString(value.dump())});
}

void Box::remove(const QString& key) {
    if (_open)
        Sql::exec(_db, QStringLiteral("DELETE FROM \"%1\" WHERE key = ?").arg(_table), {key});
}

void Box::clear() {
    if (_open)
        Sql::exec(_db, QStringLiteral("DELETE FROM \"%1\"").arg(_table));
}

void Box::moveToQuarantine(const Entry& entry, const QString& reason) {
    if (!_open)
        return;
    // Copying and deleting share one transaction, so the entry ends up in exactly one of the two
    // tables.
    transaction([&] {
        Sql::exec(_db,
                  QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (box TEXT NOT NULL, key TEXT NOT NULL, "
                                 "type_id INTEGER NOT NULL, value TEXT NOT NULL, reason TEXT NOT NULL, "
                                 "moved_at INTEGER NOT NULL)")
                      .arg(kQuarantineTable));
        // The box column records which box the entry came from, and moved_at is in milliseconds
        // since the epoch.
        Sql::exec(
            _db,
            QStringLiteral(
                "INSERT INTO \"%1\" (box, key, type_id, value, reason, moved_at) VALUES (?, ?, ?, ?, ?, ?)")
                .arg(kQuarantineTable),
            {_name, entry.key, entry.typeId, entry.raw, reason, QDateTime::currentMSecsSinceEpoch()});
        // Runs inside the outer transaction, so it lands together with the insert.
        remove(entry.key);
    });
}

void Box::transaction(const std::function<void()>& body) {
    Sql::transaction(_db, body);
}

void Box::checkTables(const QSqlDatabase& db) {
    const QSet<QString> boxColumns{QStringLiteral("key"), QStringLiteral("type_id"), QStringLiteral("value")};
    const QSet<QString> quarantineColumns =
        boxColumns +
        QSet<QString>{QStringLiteral("box"), QStringLiteral("reason"), QStringLiteral("moved_at")};
    QSqlQuery query = Sql::exec(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (query.next()) {
        const QString table = query.value(0).toString();
        // Tables named "box_…" are checked against the box columns and "quarantine" against its
        // six columns; every other table is skipped.
        const QSet<QString>* needed = table.startsWith(kBoxTablePrefix) ? &boxColumns
                                      : table == kQuarantineTable       ? &quarantineColumns
                                                                        : nullptr;
        // Extra columns are allowed; only missing ones fail. For example, box_x holding only key
        // and value throws and lists the needed columns, in no fixed order.
        if (needed && !Sql::columnsOf(db, table).contains(*needed))
            throw StorageError(QStringLiteral("table \"%1\" lacks the columns %2")
                                   .arg(table, QStringList(needed->values()).join(QStringLiteral(", ")))
                                   .toStdString(),
                               StorageError::Kind::Unexpected);
    }
}
