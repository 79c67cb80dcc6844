#pragma once

#include "data/model/ServerConfig.h"
#include "data/service/GatewayConnectOptions.h"
#include "data/service/GatewayPush.h"
#include "data/service/GatewayTimings.h"
#include "util/DeviceIdentity.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class GatewaySession;

// What a session is built from. The repository keeps its session while the configuration asked for equals the one
// in use, so equality and the hash cover every field.
struct GatewayConnectConfig {
    QString url;
    std::optional<QString> token;
    std::optional<QString> password;
    std::optional<QString> bootstrapToken;
    std::optional<QString> tlsFingerprint;
    std::optional<QString> clientId;
    QString clientMode = QStringLiteral("ui");
    QString role = QStringLiteral("operator");
    QStringList scopes;
    QStringList caps;
    QStringList commands;
    QMap<QString, bool> permissions;

    bool operator==(const GatewayConnectConfig&) const = default;

    static GatewayConnectConfig fromServer(const ServerConfig& server);
    GatewayConnectOptions toGatewayOptions() const;

    // The six operator scopes asked for outside device-token mode, in the order they are sent.
    static const QStringList& operatorScopes();
};

size_t qHash(const GatewayConnectConfig& config, size_t seed = 0) noexcept;

// Builds an unconnected session with trimmed credentials (blank ones count as absent) that signs its
// handshake with the given device identity.
std::unique_ptr<GatewaySession> defaultGatewaySessionFactory(const GatewayConnectConfig& config,
                                                             std::function<DeviceIdentity()> identity,
                                                             GatewayPushHandler onPush,
                                                             GatewayDisconnectHandler onDisconnect,
                                                             const GatewayTimings& timings = {});
