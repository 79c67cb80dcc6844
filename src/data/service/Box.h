#pragma once

#include <QString>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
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
    void exec(const QString& sql, const std::vector<QVariant>& values = {}) const;

    QSqlDatabase _db;
    QString _name;
    QString _table;
    bool _open = false;
};

// A write or read the database refused. The kind says what the user can do about it.
class StorageError : public std::runtime_error {
public:
    enum class Kind {
        Unavailable, // the file cannot be created, opened or written (no space, no permission)
        Damaged,     // the file is not an intact SQLite database
        Unexpected,  // an intact database whose tables are not the ones this program keeps
    };

    explicit StorageError(const std::string& what, Kind kind = Kind::Unavailable)
        : std::runtime_error(what), _kind(kind) {}
    Kind kind() const { return _kind; }

    // The database's refusal as an error of the kind it shows.
    static StorageError fromSql(const QSqlError& error);

private:
    Kind _kind;
};
