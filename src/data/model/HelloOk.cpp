/*
 * Reads the payload of a successful connect. HelloOk::fromJson type-checks the top-level keys and
 * takes the server version. It then passes the "snapshot" object to snapshotFrom, which reads each
 * presence entry through presenceFrom. Some parts, such as "health" and "authMode", are kept as
 * raw JSON of any type.
 */
#include "data/model/HelloOk.h"

#include "util/StrictJson.h"

#include <stdexcept>

namespace {

using StrictJson::Kind;
using StrictJson::objectOrEmpty;

PresenceEntry presenceFrom(const Json& e) {
    // A presence entry that is not an object fails the whole hello, not just that entry.
    if (!e.is_object())
        throw std::runtime_error("hello presence entry is not an object");
    PresenceEntry p;
    p.host = StrictJson::text(e, "host");
    p.ip = StrictJson::text(e, "ip");
    p.version = StrictJson::text(e, "version");
    p.platform = StrictJson::text(e, "platform");
    p.deviceFamily = StrictJson::text(e, "deviceFamily");
    p.modelIdentifier = StrictJson::text(e, "modelIdentifier");
    p.mode = StrictJson::text(e, "mode");
    p.reason = StrictJson::text(e, "reason");
    p.text = StrictJson::text(e, "text");
    p.deviceId = StrictJson::text(e, "deviceId");
    p.instanceId = StrictJson::text(e, "instanceId");
    p.lastInputSeconds = StrictJson::integer(e, "lastInputSeconds");
    p.ts = StrictJson::integer(e, "ts");
    p.tags = StrictJson::textList(e, "tags");
    p.roles = StrictJson::textList(e, "roles");
    p.scopes = StrictJson::textList(e, "scopes");
    return p;
}

HelloSnapshot snapshotFrom(const Json& s) {
    HelloSnapshot out;
    if (const Json* presence = StrictJson::check(s, "presence", Kind::List))
        for (const Json& e : *presence)
            out.presence.push_back(presenceFrom(e));
    // Kept as whatever JSON the gateway sends, null included, with no type check.
    if (const auto it = s.find("health"); it != s.end())
        out.health = *it;
    if (const Json* v = StrictJson::check(s, "stateVersion", Kind::Object))
        out.stateVersion = StateVersion{StrictJson::integer(*v, "presence").value_or(0), StrictJson::integer(*v, "health").value_or(0)};
    out.uptimeMs = StrictJson::integer(s, "uptimeMs");
    out.configPath = StrictJson::text(s, "configPath");
    out.stateDir = StrictJson::text(s, "stateDir");
    out.sessionDefaults = objectOrEmpty(s, "sessionDefaults");
    if (const auto it = s.find("authMode"); it != s.end())
        out.authMode = *it;
    if (const Json* v = StrictJson::check(s, "updateAvailable", Kind::Object))
        out.updateAvailable = *v;
    return out;
}

} // namespace

HelloOk HelloOk::fromJson(const Json& payload) {
    if (!payload.is_object())
        throw std::runtime_error("hello is not an object");
    StrictJson::check(payload, "type", Kind::Text);
    StrictJson::check(payload, "protocol", Kind::Integer);
    const Json* server = StrictJson::check(payload, "server", Kind::Object);
    StrictJson::check(payload, "pluginSurfaceUrls", Kind::Object);
    HelloOk hello;
    if (server) {
        const auto version = server->find("version");
        // A "version" that is not text is ignored here rather than failing the handshake.
        if (version != server->end() && version->is_string())
            hello.serverVersion = toQString(version->get<std::string>());
    }
    hello.features = objectOrEmpty(payload, "features");
    hello.snapshot = snapshotFrom(objectOrEmpty(payload, "snapshot"));
    hello.auth = objectOrEmpty(payload, "auth");
    hello.policy = objectOrEmpty(payload, "policy");
    return hello;
}
