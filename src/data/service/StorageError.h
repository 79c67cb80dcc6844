#pragma once

#include <QtSql/QSqlError>
#include <stdexcept>
#include <string>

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
