#include "data/service/ServerConfigAdapter.h"

#include "platform/DataProtection.h"

#include <stdexcept>

using Json = nlohmann::ordered_json;

namespace {
QString text(const Json& v) {
    return QString::fromStdString(v.get<std::string>());
}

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
} // namespace

Json ServerConfigAdapter::write(const ServerConfig& c) const {
    Json scopes = Json::array();
    for (const QString& s : c.operatorScopes)
        scopes.push_back(s.toStdString());
    return Json::array({c.id.toStdString(), c.name.toStdString(), c.host.toStdString(), c.port,
                        _protection.protectText(c.token).toStdString(), c.useTLS, c.isDefault,
                        c.lastConnected ? Json(c.lastConnected->toMSecsSinceEpoch()) : Json(nullptr),
                        c.authMode.toStdString(), _protection.protectText(c.password).toStdString(), scopes,
                        c.tlsFingerprint.toStdString()});
}

ServerConfig ServerConfigAdapter::read(const Json& values) const {
    if (!values.is_array())
        throw std::runtime_error("record is not a value sequence");
    ServerConfig c;
    c.id = text(required(values, 0, &Json::is_string, "text"));
    c.name = text(required(values, 1, &Json::is_string, "text"));
    c.host = text(required(values, 2, &Json::is_string, "text"));
    c.port = required(values, 3, &Json::is_number_integer, "an integer").get<int>();
    c.token = _protection.readText(text(required(values, 4, &Json::is_string, "text")));
    c.useTLS = required(values, 5, &Json::is_boolean, "a boolean").get<bool>();
    c.isDefault = required(values, 6, &Json::is_boolean, "a boolean").get<bool>();
    const Json& last = values.size() > 7 ? values[7] : throw std::runtime_error("missing value 8");
    if (last.is_number_integer())
        c.lastConnected = QDateTime::fromMSecsSinceEpoch(last.get<qint64>());
    else if (!last.is_null())
        throw std::runtime_error("value 8 is not a time");

    const Json* authMode = optionalAt(values, 8);
    const Json* password = authMode ? optionalAt(values, 9) : nullptr;
    c.authMode = authMode && authMode->is_string() ? text(*authMode) : QStringLiteral("token");
    c.password = password && password->is_string() ? _protection.readText(text(*password)) : QString();
    if (const Json* scopes = optionalAt(values, 10); scopes && scopes->is_array()) {
        for (const Json& s : *scopes) {
            if (!s.is_string())
                continue;
            const QString name = text(s).trimmed();
            if (!name.isEmpty())
                c.operatorScopes << name;
        }
    }
    const Json* fingerprint = optionalAt(values, 11);
    c.tlsFingerprint = fingerprint && fingerprint->is_string() ? text(*fingerprint) : QString();
    return c;
}
