#pragma once

#include <QtSql/QSqlDatabase>

// The layout of the local database, numbered in SQLite's user_version, and the ordered steps that bring a
// file written by an earlier version of the program up to it:
//   0  the saved gateways as positional records in the key/value box "servers" (or a new, empty file)
//   1  the saved gateways in the table "servers" (ServerTable)
namespace DatabaseSchema {
constexpr int kVersion = 1;

// Brings the open database up to kVersion, all steps or none. Answers how many unreadable records the steps
// moved to the quarantine table. Throws StorageError (Unexpected) for a file of a newer version or with
// tables of other shapes, which is then left as it was.
int upgrade(const QSqlDatabase& db);
} // namespace DatabaseSchema
