/*
 * Keeps ServerConfig records as rows of the "servers" table through the Sql helpers, with one
 * column per field plus a position column that fixes the listing order. Each operation first
 * checks isOpen, which holds only when a DataProtection was given, so a default-constructed table
 * returns an empty list and writes nothing. save seals the token and password on the way in; all
 * opens them on the way out, carrying any secret that cannot be opened in the sealed fields.
 * Operator scopes share one column as JSON array text. checkColumns is static and verifies an
 * existing table's columns before it is used.
 */
#include "data/service/ServerTable.h"

#include "data/service/Sql.h"
#include "data/service/StorageError.h"
#include "platform/DataProtection.h"

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {
// The columns checkColumns requires; the list must name every column that all() selects and save()
// inserts.
const QStringList kColumns{QStringLiteral("id"),
                           QStringLiteral("position"),
                           QStringLiteral("name"),
                           QStringLiteral("host"),
                           QStringLiteral("port"),
                           QStringLiteral("token"),
                           QStringLiteral("use_tls"),
                           QStringLiteral("is_default"),
                           QStringLiteral("last_connected"),
                           QStringLiteral("auth_mode"),
                           QStringLiteral("password"),
                           QStringLiteral("operator_scopes"),
                           QStringLiteral("tls_fingerprint")};

// A secret that could not be opened when read goes back exactly as it was stored, unless a new one replaced
// it.
QString storedSecret(DataProtection& protection, const QString& secret, const QString& sealed) {
    // The same rule as the adapter: an empty secret with a non-empty sealed text writes the sealed
    // text back, and anything else is sealed anew.
    return secret.isEmpty() && !sealed.isEmpty() ? sealed : protection.protectText(secret);
}

// Reads a stored secret into its field, or keeps it sealed when it cannot be opened here.
void readSecret(DataProtection& protection, const QString& stored, QString& secret, QString& sealed) {
    const std::optional<QString> opened = protection.readText(stored);
    secret = opened.value_or(QString());
    sealed = opened ? QString() : stored;
}

// Scopes are encoded as JSON array text, so ["a", "b"] is stored as ["a","b"].
QString scopesText(const QStringList& scopes) {
    Json list = Json::array();
    for (const QString& s : scopes)
        list.push_back(s.toStdString());
    return QString::fromStdString(list.dump());
}

QStringList scopesFrom(const QString& text) {
    // Parsing with exceptions disabled turns malformed or empty text into a non-array value,
    // giving an empty list. Non-string entries are skipped, and names are not trimmed here.
    const Json list = Json::parse(text.toStdString(), nullptr, false);
    QStringList scopes;
    if (list.is_array())
        for (const Json& s : list)
            if (s.is_string())
                scopes << QString::fromStdString(s.get<std::string>());
    return scopes;
}
} // namespace

ServerTable::ServerTable(QSqlDatabase db, DataProtection& protection)
    : _db(std::move(db)), _protection(&protection) {}

QList<ServerConfig> ServerTable::all() const {
    QList<ServerConfig> out;
    if (!isOpen())
        return out;
    // The value indexes in the loop follow this column order; position is used only for ordering
    // and is not read.
    QSqlQuery query =
        Sql::exec(_db, QStringLiteral("SELECT id, name, host, port, token, use_tls, is_default, "
                                      "last_connected, auth_mode, password, operator_scopes, "
                                      "tls_fingerprint FROM servers ORDER BY position"));
    while (query.next()) {
        ServerConfig c{.id = query.value(0).toString(),
                       .name = query.value(1).toString(),
                       .host = query.value(2).toString(),
                       .port = query.value(3).toInt(),
                       .useTLS = query.value(5).toBool(),
                       .isDefault = query.value(6).toBool(),
                       .authMode = query.value(8).toString(),
                       .operatorScopes = scopesFrom(query.value(10).toString()),
                       .tlsFingerprint = query.value(11).toString()};
        // Secrets and the time are filled after construction because each needs more than a plain
        // conversion.
        readSecret(*_protection, query.value(4).toString(), c.token, c.sealedToken);
        readSecret(*_protection, query.value(9).toString(), c.password, c.sealedPassword);
        // A NULL last_connected, written by save for an absent time, leaves lastConnected empty.
        if (!query.value(7).isNull())
            c.lastConnected = QDateTime::fromMSecsSinceEpoch(query.value(7).toLongLong());
        out << c;
    }
    return out;
}

// For a new id, the subquery gives position max + 1, or 0 on an empty table; with rows at 0, 1 and
// 2, the new row gets 3. Position is not in the update list, so a conflicting id keeps its old
// one. The bound values follow the placeholders in order, and position has none. An absent time is
// bound as a null typed as qint64.
void ServerTable::save(const ServerConfig& c) {
    if (!isOpen())
        return;
    // An upsert keeps a known gateway's row, and so its position.
    Sql::exec(
        _db,
        QStringLiteral(
            "INSERT INTO servers (id, position, name, host, port, token, use_tls, is_default, "
            "last_connected, auth_mode, password, operator_scopes, tls_fingerprint) "
            "VALUES (?, (SELECT COALESCE(MAX(position), -1) + 1 FROM servers), ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?) ON CONFLICT(id) DO UPDATE SET name = excluded.name, host = excluded.host, "
            "port = excluded.port, token = excluded.token, use_tls = excluded.use_tls, "
            "is_default = excluded.is_default, last_connected = excluded.last_connected, "
            "auth_mode = excluded.auth_mode, password = excluded.password, "
            "operator_scopes = excluded.operator_scopes, tls_fingerprint = excluded.tls_fingerprint"),
        {Sql::text(c.id), Sql::text(c.name), Sql::text(c.host), c.port,
         Sql::text(storedSecret(*_protection, c.token, c.sealedToken)), c.useTLS, c.isDefault,
         c.lastConnected ? QVariant(c.lastConnected->toMSecsSinceEpoch())
                         : QVariant(QMetaType::fromType<qint64>()),
         Sql::text(c.authMode), Sql::text(storedSecret(*_protection, c.password, c.sealedPassword)),
         Sql::text(scopesText(c.operatorScopes)), Sql::text(c.tlsFingerprint)});
}

void ServerTable::remove(const QString& id) {
    if (isOpen())
        Sql::exec(_db, QStringLiteral("DELETE FROM servers WHERE id = ?"), {id});
}

// (id = ?) is 1 for the matching row and 0 for every other, so an unknown id clears the default
// flag on all rows.
void ServerTable::setDefault(const QString& id) {
    if (isOpen())
        Sql::exec(_db, QStringLiteral("UPDATE servers SET is_default = (id = ?)"), {id});
}

void ServerTable::replaceAll(const QList<ServerConfig>& configs) {
    if (!isOpen())
        return;
    // Clearing and rewriting in one transaction: a crash in between must not lose every saved gateway.
    Sql::transaction(_db, [&] {
        // After the delete, each save sees an empty or growing table, so positions restart at 0
        // and follow the order of configs. A duplicate id updates the earlier row and keeps its
        // position.
        Sql::exec(_db, QStringLiteral("DELETE FROM servers"));
        for (const ServerConfig& c : configs)
            save(c);
    });
}

void ServerTable::checkColumns(const QSqlDatabase& db) {
    const QSet<QString> found = Sql::columnsOf(db, QStringLiteral("servers"));
    const QSet<QString> needed(kColumns.begin(), kColumns.end());
    // QSet::contains with a set is true only when every needed column is present, and extra
    // columns are allowed. The message lists all required columns, not only the missing ones.
    if (!found.contains(needed))
        throw StorageError(QStringLiteral("table \"servers\" lacks the columns %1")
                               .arg(kColumns.join(QStringLiteral(", ")))
                               .toStdString(),
                           StorageError::Kind::Unexpected);
}
