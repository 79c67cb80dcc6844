#pragma once

#include "util/Json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct PresenceEntry {
    std::optional<QString> host, ip, version, platform, deviceFamily, modelIdentifier, mode, reason, text, deviceId,
        instanceId;
    std::optional<qint64> lastInputSeconds, ts;
    std::optional<QStringList> tags, roles, scopes;
};

struct StateVersion {
    qint64 presence = 0;
    qint64 health = 0;
};

struct HelloSnapshot {
    std::vector<PresenceEntry> presence;
    Json health;
    std::optional<StateVersion> stateVersion;
    std::optional<qint64> uptimeMs;
    std::optional<QString> configPath, stateDir;
    Json sessionDefaults = Json::object();
    Json authMode;
    Json updateAvailable;
};

// The payload of a successful "connect". Reading is strict about types: a listed key present with another type
// fails the handshake.
struct HelloOk {
    Json features = Json::object();
    HelloSnapshot snapshot;
    Json auth = Json::object();
    Json policy = Json::object();
    // "server"."version": the gateway's own release, shown to the user; nothing when it sends none as text.
    std::optional<QString> serverVersion;

    // Throws std::runtime_error naming the offending key.
    static HelloOk fromJson(const Json& payload);
};
