#include "data/service/StorageError.h"

namespace {
// SQLite's primary result codes for a file that is not an intact database.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;
} // namespace

StorageError StorageError::fromSql(const QSqlError& error) {
    const int primaryCode = error.nativeErrorCode().toInt() & 0xff;
    const bool damaged = primaryCode == kSqliteCorrupt || primaryCode == kSqliteNotADatabase;
    return StorageError(error.text().toStdString(), damaged ? Kind::Damaged : Kind::Unavailable);
}
