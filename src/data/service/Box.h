#pragma once

#include "data/service/StorageError.h"

#include <QString>
#include <QtSql/QSqlDatabase>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

// A named box of the local database: records keyed by text, handed back in the order their keys were first
// written (rewriting a key keeps its place; a cleared box starts a new order).
class Box {
public:
    using Json = nlohmann::ordered_json;
    struct Entry {
        QString key;
        int typeId = 0;
        QString raw; // the stored encoding, decoded by the box's adapter
    };

    Box() = default;
    Box(QSqlDatabase db, QString name);

    bool isOpen() const { return _open; }
    const QString& name() const { return _name; }

    std::vector<Entry> entries() const;
    std::optional<Entry> get(const QString& key) const;
    void put(const QString& key, int typeId, const Json& value);
    void remove(const QString& key);
    void clear();

    // Takes an entry that cannot be read out of the box without destroying it: it moves, with the reason, to
    // the database's quarantine table, where it waits for someone to look at it.
    void moveToQuarantine(const Entry& entry, const QString& reason);

    // Runs the body in one transaction: either all of its writes land or none do, also when the process dies
    // half-way. Transactions nest (the inner one lands with the outer one).
    void transaction(const std::function<void()>& body);

    // Throws StorageError when a table of the database has a box's or the quarantine's name but not the
    // columns they are read with.
    static void checkTables(const QSqlDatabase& db);

private:
    QSqlDatabase _db;
    QString _name;
    QString _table;
    bool _open = false;
};
