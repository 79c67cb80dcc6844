#pragma once

#include <QString>
#include <QtSql/QSqlDatabase>

#include <nlohmann/json.hpp>

#include <functional>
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

    // Runs the body in one transaction: either all of its writes land or none do.
    void transaction(const std::function<void()>& body);

private:
    void exec(const QString& sql, const std::vector<QVariant>& values = {}) const;

    QSqlDatabase _db;
    QString _name;
    QString _table;
    bool _open = false;
};

// A write or read the database refused.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
