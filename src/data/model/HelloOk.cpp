#include "data/model/HelloOk.h"

#include <stdexcept>

namespace {

enum class Kind { String, Integer, Object, Array };

bool hasKind(const Json& v, Kind kind) {
    switch (kind) {
    case Kind::String: return v.is_string();
    case Kind::Integer: return v.is_number_integer();
    case Kind::Object: return v.is_object();
    case Kind::Array: return v.is_array();
    }
    return false;
}

// The value under key, or nothing when absent; a present value of another kind is an error.
const Json* typed(const Json& object, const char* key, Kind kind) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    if (!hasKind(*it, kind))
        throw std::runtime_error(std::string("hello key \"") + key + "\" has the wrong type");
    return &*it;
}

std::optional<QString> optString(const Json& o, const char* key) {
    const Json* v = typed(o, key, Kind::String);
    return v ? std::optional(toQString(v->get<std::string>())) : std::nullopt;
}

std::optional<qint64> optInt(const Json& o, const char* key) {
    const Json* v = typed(o, key, Kind::Integer);
    return v ? std::optional(v->get<qint64>()) : std::nullopt;
}

std::optional<QStringList> optStrings(const Json& o, const char* key) {
    const Json* v = typed(o, key, Kind::Array);
    if (!v)
        return std::nullopt;
    QStringList out;
    for (const Json& s : *v) {
        if (!s.is_string())
            throw std::runtime_error(std::string("hello key \"") + key + "\" holds a non-string");
        out << toQString(s.get<std::string>());
    }
    return out;
}

Json objectOrEmpty(const Json& o, const char* key) {
    const Json* v = typed(o, key, Kind::Object);
    return v ? *v : Json::object();
}

PresenceEntry presenceFrom(const Json& e) {
    if (!e.is_object())
        throw std::runtime_error("hello presence entry is not an object");
    PresenceEntry p;
    p.host = optString(e, "host");
    p.ip = optString(e, "ip");
    p.version = optString(e, "version");
    p.platform = optString(e, "platform");
    p.deviceFamily = optString(e, "deviceFamily");
    p.modelIdentifier = optString(e, "modelIdentifier");
    p.mode = optString(e, "mode");
    p.reason = optString(e, "reason");
    p.text = optString(e, "text");
    p.deviceId = optString(e, "deviceId");
    p.instanceId = optString(e, "instanceId");
    p.lastInputSeconds = optInt(e, "lastInputSeconds");
    p.ts = optInt(e, "ts");
    p.tags = optStrings(e, "tags");
    p.roles = optStrings(e, "roles");
    p.scopes = optStrings(e, "scopes");
    return p;
}

HelloSnapshot snapshotFrom(const Json& s) {
    HelloSnapshot out;
    if (const Json* presence = typed(s, "presence", Kind::Array))
        for (const Json& e : *presence)
            out.presence.push_back(presenceFrom(e));
    if (const auto it = s.find("health"); it != s.end())
        out.health = *it;
    if (const Json* v = typed(s, "stateVersion", Kind::Object))
        out.stateVersion = StateVersion{optInt(*v, "presence").value_or(0), optInt(*v, "health").value_or(0)};
    out.uptimeMs = optInt(s, "uptimeMs");
    out.configPath = optString(s, "configPath");
    out.stateDir = optString(s, "stateDir");
    out.sessionDefaults = objectOrEmpty(s, "sessionDefaults");
    if (const auto it = s.find("authMode"); it != s.end())
        out.authMode = *it;
    if (const Json* v = typed(s, "updateAvailable", Kind::Object))
        out.updateAvailable = *v;
    return out;
}

} // namespace

HelloOk HelloOk::fromJson(const Json& payload) {
    if (!payload.is_object())
        throw std::runtime_error("hello is not an object");
    typed(payload, "type", Kind::String);
    typed(payload, "protocol", Kind::Integer);
    typed(payload, "server", Kind::Object);
    typed(payload, "pluginSurfaceUrls", Kind::Object);
    HelloOk hello;
    hello.features = objectOrEmpty(payload, "features");
    hello.snapshot = snapshotFrom(objectOrEmpty(payload, "snapshot"));
    hello.auth = objectOrEmpty(payload, "auth");
    hello.policy = objectOrEmpty(payload, "policy");
    return hello;
}
