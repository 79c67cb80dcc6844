#include "data/service/Box.h"

#include <QDateTime>
#include <QSet>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

namespace {
const QString kQuarantineTable = QStringLiteral("quarantine");
const QString kBoxTablePrefix = QStringLiteral("box_");

// SQLite's primary result codes for a file that is not an intact database.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

QSet<QString> columnsOf(const QSqlDatabase& db, const QString& table) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        throw StorageError::fromSql(query.lastError());
    QSet<QString> columns;
    while (query.next())
        columns << query.value(1).toString();
    return columns;
}
} // namespace

StorageError StorageError::fromSql(const QSqlError& error) {
    const int primaryCode = error.nativeErrorCode().toInt() & 0xff;
    const bool damaged = primaryCode == kSqliteCorrupt || primaryCode == kSqliteNotADatabase;
    return StorageError(error.text().toStdString(), damaged ? Kind::Damaged : Kind::Unavailable);
}

Box::Box(QSqlDatabase db, QString name)
    : _db(std::move(db)), _name(std::move(name)), _table(kBoxTablePrefix + _name) {
    exec(QStringLiteral(
             "CREATE TABLE IF NOT EXISTS \"%1\" (key TEXT PRIMARY KEY NOT NULL, type_id INTEGER NOT NULL, "
             "value TEXT NOT NULL)")
             .arg(_table));
    _open = true;
}

void Box::exec(const QString& sql, const std::vector<QVariant>& values) const {
    QSqlQuery query(_db);
    if (!query.prepare(sql))
        throw StorageError::fromSql(query.lastError());
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw StorageError::fromSql(query.lastError());
}

std::vector<Box::Entry> Box::entries() const {
    std::vector<Entry> out;
    if (!_open)
        return out;
    QSqlQuery query(_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT key, type_id, value FROM \"%1\" ORDER BY rowid").arg(_table)))
        throw StorageError::fromSql(query.lastError());
    while (query.next())
        out.push_back({query.value(0).toString(), query.value(1).toInt(), query.value(2).toString()});
    return out;
}

std::optional<Box::Entry> Box::get(const QString& key) const {
    if (!_open)
        return std::nullopt;
    QSqlQuery query(_db);
    query.prepare(QStringLiteral("SELECT type_id, value FROM \"%1\" WHERE key = ?").arg(_table));
    query.addBindValue(key);
    if (!query.exec())
        throw StorageError::fromSql(query.lastError());
    if (!query.next())
        return std::nullopt;
    return Entry{key, query.value(0).toInt(), query.value(1).toString()};
}

void Box::put(const QString& key, int typeId, const Json& value) {
    if (!_open)
        return;
    // An upsert keeps the row (and so the key's place in the order) when the key exists.
    exec(QStringLiteral("INSERT INTO \"%1\" (key, type_id, value) VALUES (?, ?, ?) "
                        "ON CONFLICT(key) DO UPDATE SET type_id = excluded.type_id, value = excluded.value")
             .arg(_table),
         {key, typeId, QString::fromStdString(value.dump())});
}

void Box::remove(const QString& key) {
    if (_open)
        exec(QStringLiteral("DELETE FROM \"%1\" WHERE key = ?").arg(_table), {key});
}

void Box::clear() {
    if (_open)
        exec(QStringLiteral("DELETE FROM \"%1\"").arg(_table));
}

void Box::moveToQuarantine(const Entry& entry, const QString& reason) {
    if (!_open)
        return;
    transaction([&] {
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (box TEXT NOT NULL, key TEXT NOT NULL, "
                            "type_id INTEGER NOT NULL, value TEXT NOT NULL, reason TEXT NOT NULL, "
                            "moved_at INTEGER NOT NULL)")
                 .arg(kQuarantineTable));
        exec(QStringLiteral(
                 "INSERT INTO \"%1\" (box, key, type_id, value, reason, moved_at) VALUES (?, ?, ?, ?, ?, ?)")
                 .arg(kQuarantineTable),
             {_name, entry.key, entry.typeId, entry.raw, reason, QDateTime::currentMSecsSinceEpoch()});
        remove(entry.key);
    });
}

// Savepoints rather than BEGIN/COMMIT, so that a transaction may run inside another one.
void Box::transaction(const std::function<void()>& body) {
    exec(QStringLiteral("SAVEPOINT box_transaction"));
    try {
        body();
    } catch (...) {
        try {
            exec(QStringLiteral("ROLLBACK TO box_transaction"));
            exec(QStringLiteral("RELEASE box_transaction"));
        } catch (const StorageError&) {
            // The body's error is the one to report; SQLite has rolled back on its own when it cannot.
        }
        throw;
    }
    exec(QStringLiteral("RELEASE box_transaction"));
}

void Box::checkTables(const QSqlDatabase& db) {
    const QSet<QString> boxColumns{QStringLiteral("key"), QStringLiteral("type_id"), QStringLiteral("value")};
    const QSet<QString> quarantineColumns =
        boxColumns +
        QSet<QString>{QStringLiteral("box"), QStringLiteral("reason"), QStringLiteral("moved_at")};
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        throw StorageError::fromSql(query.lastError());
    while (query.next()) {
        const QString table = query.value(0).toString();
        const QSet<QString>* needed = table.startsWith(kBoxTablePrefix) ? &boxColumns
                                      : table == kQuarantineTable       ? &quarantineColumns
                                                                        : nullptr;
        if (needed && !columnsOf(db, table).contains(*needed))
            throw StorageError(QStringLiteral("table \"%1\" lacks the columns %2")
                                   .arg(table, QStringList(needed->values()).join(QStringLiteral(", ")))
                                   .toStdString(),
                               StorageError::Kind::Unexpected);
    }
}
