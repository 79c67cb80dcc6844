#include "data/service/Box.h"

#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

Box::Box(QSqlDatabase db, QString name)
    : _db(std::move(db)), _name(std::move(name)), _table(QStringLiteral("box_") + _name) {
    exec(QStringLiteral(
             "CREATE TABLE IF NOT EXISTS \"%1\" (key TEXT PRIMARY KEY NOT NULL, type_id INTEGER NOT NULL, "
             "value TEXT NOT NULL)")
             .arg(_table));
    _open = true;
}

void Box::exec(const QString& sql, const std::vector<QVariant>& values) const {
    QSqlQuery query(_db);
    if (!query.prepare(sql))
        throw StorageError(query.lastError().text().toStdString());
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw StorageError(query.lastError().text().toStdString());
}

std::vector<Box::Entry> Box::entries() const {
    std::vector<Entry> out;
    if (!_open)
        return out;
    QSqlQuery query(_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT key, type_id, value FROM \"%1\" ORDER BY rowid").arg(_table)))
        throw StorageError(query.lastError().text().toStdString());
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
        throw StorageError(query.lastError().text().toStdString());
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

void Box::transaction(const std::function<void()>& body) {
    if (!_db.transaction())
        throw StorageError(_db.lastError().text().toStdString());
    try {
        body();
    } catch (...) {
        _db.rollback();
        throw;
    }
    if (!_db.commit()) {
        const std::string error = _db.lastError().text().toStdString();
        _db.rollback();
        throw StorageError(error);
    }
}
