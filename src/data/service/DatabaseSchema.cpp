#include "data/service/DatabaseSchema.h"

#include "data/service/Box.h"
#include "data/service/ServerTable.h"
#include "data/service/Sql.h"
#include "data/service/StorageError.h"
#include "util/LenientJson.h"

#include <QtSql/QSqlQuery>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>

using Json = nlohmann::ordered_json;

namespace {
int userVersion(const QSqlDatabase& db) {
    QSqlQuery query = Sql::exec(db, QStringLiteral("PRAGMA user_version"));
    return query.next() ? query.value(0).toInt() : 0;
}

// ---- Step 0 → 1: the saved gateways move from their positional records into a table of their own. ----

const Json& required(const Json& values, size_t index, bool (Json::*isType)() const noexcept,
                     const char* type) {
    if (index >= values.size())
        throw std::runtime_error("missing value " + std::to_string(index + 1));
    const Json& v = values[index];
    if (!(v.*isType)())
        throw std::runtime_error("value " + std::to_string(index + 1) + " is not " + type);
    return v;
}

const Json* optionalAt(const Json& values, size_t index) {
    return index < values.size() ? &values[index] : nullptr;
}

QString requiredText(const Json& values, size_t index) {
    return LenientJson::textForm(required(values, index, &Json::is_string, "text"));
}

// The columns of a positional record, in the order of the insert below. The first eight values are required;
// authMode, password and operatorScopes came later and are read defensively; tlsFingerprint is the twelfth.
// The token and password go over exactly as they were stored: sealed, or in the clear when written before
// protection existed. Throws std::runtime_error saying what is wrong with an unreadable record.
std::vector<QVariant> tableColumns(const Json& values, int position) {
    if (!values.is_array())
        throw std::runtime_error("record is not a value sequence");
    const QString id = requiredText(values, 0);
    const QString name = requiredText(values, 1);
    const QString host = requiredText(values, 2);
    const int port = required(values, 3, &Json::is_number_integer, "an integer").get<int>();
    const QString token = requiredText(values, 4);
    const bool useTLS = required(values, 5, &Json::is_boolean, "a boolean").get<bool>();
    const bool isDefault = required(values, 6, &Json::is_boolean, "a boolean").get<bool>();
    const Json& last = values.size() > 7 ? values[7] : throw std::runtime_error("missing value 8");
    if (!last.is_null() && !last.is_number_integer())
        throw std::runtime_error("value 8 is not a time");

    const Json* authMode = optionalAt(values, 8);
    const Json* password = authMode ? optionalAt(values, 9) : nullptr;
    Json scopes = Json::array();
    if (const Json* stored = optionalAt(values, 10); stored && stored->is_array())
        for (const Json& s : *stored)
            if (const QString scope = s.is_string() ? LenientJson::textForm(s).trimmed() : QString();
                !scope.isEmpty())
                scopes.push_back(scope.toStdString());
    const Json* fingerprint = optionalAt(values, 11);
    return {
        Sql::text(id),
        position,
        Sql::text(name),
        Sql::text(host),
        port,
        Sql::text(token),
        useTLS,
        isDefault,
        last.is_null() ? QVariant(QMetaType::fromType<qint64>()) : QVariant(last.get<qint64>()),
        Sql::text(authMode && authMode->is_string() ? LenientJson::textForm(*authMode)
                                                    : QStringLiteral("token")),
        Sql::text(password && password->is_string() ? LenientJson::textForm(*password) : QString()),
        Sql::text(QString::fromStdString(scopes.dump())),
        Sql::text(fingerprint && fingerprint->is_string() ? LenientJson::textForm(*fingerprint) : QString())};
}

int moveServersIntoTheirTable(const QSqlDatabase& db) {
    if (!Sql::columnsOf(db, QStringLiteral("servers")).isEmpty())
        throw StorageError("a table \"servers\" is in a database that had none",
                           StorageError::Kind::Unexpected);
    Sql::exec(db,
              QStringLiteral("CREATE TABLE servers (id TEXT PRIMARY KEY NOT NULL, position INTEGER NOT NULL, "
                             "name TEXT NOT NULL, host TEXT NOT NULL, port INTEGER NOT NULL, "
                             "token TEXT NOT NULL, use_tls INTEGER NOT NULL, is_default INTEGER NOT NULL, "
                             "last_connected INTEGER, auth_mode TEXT NOT NULL, password TEXT NOT NULL, "
                             "operator_scopes TEXT NOT NULL, tls_fingerprint TEXT NOT NULL) STRICT"));
    Box records(db, QStringLiteral("servers"));
    int position = 0;
    int quarantined = 0;
    for (const Box::Entry& entry : records.entries()) {
        QString reason;
        std::vector<QVariant> columns;
        try {
            columns = tableColumns(Json::parse(entry.raw.toStdString()), position);
        } catch (const std::exception& e) {
            reason = QString::fromUtf8(e.what());
        }
        if (reason.isEmpty() &&
            Sql::exec(db,
                      QStringLiteral("INSERT INTO servers (id, position, name, host, port, token, use_tls, "
                                     "is_default, last_connected, auth_mode, password, operator_scopes, "
                                     "tls_fingerprint) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                     "ON CONFLICT(id) DO NOTHING"),
                      columns)
                    .numRowsAffected() == 0)
            reason = QStringLiteral("another record has the id ") + columns.front().toString();
        if (reason.isEmpty()) {
            ++position;
            continue;
        }
        // Not lost: it waits in the quarantine table for someone to look at it.
        std::printf("[KelvarDesk] Failed to read server %s, moving it to quarantine: %s\n",
                    entry.key.toUtf8().constData(), reason.toUtf8().constData());
        std::fflush(stdout);
        records.moveToQuarantine(entry, reason);
        ++quarantined;
    }
    Sql::exec(db, QStringLiteral("DROP TABLE box_servers"));
    return quarantined;
}

// Step n brings a database of version n to version n + 1. A step is never changed once released: files
// written by that release depend on it.
const std::array<int (*)(const QSqlDatabase&), DatabaseSchema::kVersion> kSteps{moveServersIntoTheirTable};
} // namespace

int DatabaseSchema::upgrade(const QSqlDatabase& db) {
    const int found = userVersion(db);
    if (found > kVersion)
        throw StorageError(
            QStringLiteral("the database was written by a newer version of the program (schema "
                           "version %1; this one knows up to %2)")
                .arg(found)
                .arg(kVersion)
                .toStdString(),
            StorageError::Kind::Unexpected);
    Box::checkTables(db);
    int quarantined = 0;
    // One transaction: a file that turns out not to be ours, or a process that dies half-way, leaves the
    // file as it was.
    Sql::transaction(db, [&] {
        for (int version = found; version < kVersion; ++version) {
            quarantined += kSteps.at(size_t(version))(db);
            Sql::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(version + 1));
        }
        ServerTable::checkColumns(db);
    });
    return quarantined;
}
