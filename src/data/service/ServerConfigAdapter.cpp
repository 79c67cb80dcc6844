/*
 * Converts a ServerConfig to and from a JSON array of twelve positional values. On write, the
 * token and password are sealed through DataProtection; on read, they are opened again. read
 * checks the first eight positions strictly and throws std::runtime_error naming the 1-based
 * position that failed. Positions nine to twelve fall back to defaults when they are absent or of
 * the wrong type. A secret that cannot be opened is kept in its sealed field, so a later write
 * stores it back unchanged.
 */
#include "data/service/ServerConfigAdapter.h"

#include "platform/DataProtection.h"
#include "util/LenientJson.h"

#include <stdexcept>

using Json = nlohmann::ordered_json;

namespace {
// Returns the element at index when it exists and passes the given type test, such as
// &Json::is_string; messages count from 1, so a missing index 3 reports "missing value 4".
const Json& required(const Json& values, size_t index, bool (Json::*isType)() const noexcept,
                     const char* type) {
    if (index >= values.size())
        throw std::runtime_error("missing value " + std::to_string(index + 1));
    const Json& v = values[index];
    if (!(v.*isType)())
        throw std::runtime_error("value " + std::to_string(index + 1) + " is not " + type);
    return v;
}

// Null when the record is shorter than index + 1, which lets shorter records without the later
// positions still be read.
const Json* optionalAt(const Json& values, size_t index) {
    return index < values.size() ? &values[index] : nullptr;
}

// A secret that could not be opened when read goes back exactly as it was stored, unless a new one replaced
// it.
std::string storedSecret(DataProtection& protection, const QString& secret, const QString& sealed) {
    // With an empty secret and a non-empty sealed text, the sealed text goes back untouched; a
    // non-empty secret is sealed afresh; when both are empty, the empty string is sealed.
    return (secret.isEmpty() && !sealed.isEmpty() ? sealed : protection.protectText(secret)).toStdString();
}

// Reads a stored secret into its field, or keeps it sealed when it cannot be opened here.
void readSecret(DataProtection& protection, const QString& stored, QString& secret, QString& sealed) {
    const std::optional<QString> opened = protection.readText(stored);
    // At most one of secret and sealed ends up non-empty: an opened value clears sealed, a failed
    // open keeps the raw stored text in sealed.
    secret = opened.value_or(QString());
    sealed = opened ? QString() : stored;
}
} // namespace

Json ServerConfigAdapter::write(const ServerConfig& c) const {
    Json scopes = Json::array();
    for (const QString& s : c.operatorScopes)
        scopes.push_back(s.toStdString());
    // The array order is the format: id, name, host, port, token, useTLS, isDefault, lastConnected
    // in milliseconds since the epoch or null, authMode, password, scopes, fingerprint; read uses
    // the same indices, so changing one means changing the other.
    return Json::array({c.id.toStdString(), c.name.toStdString(), c.host.toStdString(), c.port,
                        storedSecret(_protection, c.token, c.sealedToken), c.useTLS, c.isDefault,
                        c.lastConnected ? Json(c.lastConnected->toMSecsSinceEpoch()) : Json(nullptr),
                        c.authMode.toStdString(), storedSecret(_protection, c.password, c.sealedPassword),
                        scopes, c.tlsFingerprint.toStdString()});
}

ServerConfig ServerConfigAdapter::read(const Json& values) const {
    if (!values.is_array())
        throw std::runtime_error("record is not a value sequence");
    ServerConfig c;
    c.id = LenientJson::textForm(required(values, 0, &Json::is_string, "text"));
    c.name = LenientJson::textForm(required(values, 1, &Json::is_string, "text"));
    c.host = LenientJson::textForm(required(values, 2, &Json::is_string, "text"));
    // is_number_integer accepts signed and unsigned JSON integers; get<int> then converts to int.
    c.port = required(values, 3, &Json::is_number_integer, "an integer").get<int>();
    readSecret(_protection, LenientJson::textForm(required(values, 4, &Json::is_string, "text")), c.token, c.sealedToken);
    c.useTLS = required(values, 5, &Json::is_boolean, "a boolean").get<bool>();
    c.isDefault = required(values, 6, &Json::is_boolean, "a boolean").get<bool>();
    // Position 8 must exist but may be null; null leaves lastConnected empty, an integer becomes a
    // time, and any other type throws.
    const Json& last = values.size() > 7 ? values[7] : throw std::runtime_error("missing value 8");
    if (last.is_number_integer())
        c.lastConnected = QDateTime::fromMSecsSinceEpoch(last.get<qint64>());
    else if (!last.is_null())
        throw std::runtime_error("value 8 is not a time");

    const Json* authMode = optionalAt(values, 8);
    const Json* password = authMode ? optionalAt(values, 9) : nullptr;
    // A missing or non-string auth mode reads as "token".
    c.authMode = authMode && authMode->is_string() ? LenientJson::textForm(*authMode) : QStringLiteral("token");
    // A missing or non-string password leaves both password and sealedPassword at their defaults.
    if (password && password->is_string())
        readSecret(_protection, LenientJson::textForm(*password), c.password, c.sealedPassword);
    if (const Json* scopes = optionalAt(values, 10); scopes && scopes->is_array()) {
        for (const Json& s : *scopes) {
            if (!s.is_string())
                continue;
            // Scope names are trimmed, and blank or non-string entries are dropped, so ["  a ", 5,
            // ""] reads as ["a"].
            const QString name = LenientJson::textForm(s).trimmed();
            if (!name.isEmpty())
                c.operatorScopes << name;
        }
    }
    const Json* fingerprint = optionalAt(values, 11);
    // A missing or non-string fingerprint reads as an empty string.
    c.tlsFingerprint = fingerprint && fingerprint->is_string() ? LenientJson::textForm(*fingerprint) : QString();
    return c;
}
