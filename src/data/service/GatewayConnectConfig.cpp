/*
 * Builds gateway session configurations from a saved server, converts them into handshake options,
 * hashes them and makes sessions from them. fromServer picks the credential and scopes by the
 * server's auth mode; toGatewayOptions and defaultGatewaySessionFactory then pass the fields on to
 * GatewaySession, with credentials trimmed so blank ones count as absent.
 */
#include "data/service/GatewayConnectConfig.h"

#include "data/service/GatewaySession.h"

namespace {
// Absent or whitespace-only values become nullopt: "  abc " gives "abc", "   " gives none.
std::optional<QString> trimmedOrNone(const std::optional<QString>& value) {
    if (!value)
        return std::nullopt;
    const QString t = value->trimmed();
    return t.isEmpty() ? std::nullopt : std::optional(t);
}
} // namespace

const QStringList& GatewayConnectConfig::operatorScopes() {
    // A static local, built on the first call and then returned by reference.
    static const QStringList scopes{"operator.admin", "operator.approvals",    "operator.questions",
                                    "operator.read",  "operator.talk.secrets", "operator.write"};
    return scopes;
}

GatewayConnectConfig GatewayConnectConfig::fromServer(const ServerConfig& server) {
    GatewayConnectConfig c;
    c.url = server.wsUrl();
    // Exactly one credential is set from the server: the password in password auth, the token
    // otherwise; the other stays nullopt.
    if (server.isPasswordAuth())
        c.password = server.password;
    else
        c.token = server.token;
    c.tlsFingerprint = trimmedOrNone(server.tlsFingerprint);
    if (server.isDeviceTokenAuth())
        c.scopes = server.operatorScopes.isEmpty() ? QStringList{"operator.read"} : server.operatorScopes;
    else
        c.scopes = operatorScopes();
    // Without "tool-events" the gateway sends no live tool events, so the chat could not show what the agent runs.
    c.caps = {QStringLiteral("tool-events")};
    // The gateway sends exec approval requests, and lets a command wait for a decision at all, only to a
    // connection that says it handles them.
    if (c.scopes.contains(QStringLiteral("operator.approvals")))
        c.caps << QStringLiteral("exec-approvals");
    return c;
}

GatewayConnectOptions GatewayConnectConfig::toGatewayOptions() const {
    GatewayConnectOptions o;
    o.role = role;
    o.scopes = scopes;
    o.caps = caps;
    o.permissions = permissions;
    // An absent clientId becomes "gateway-client", the same value GatewayConnectOptions starts
    // with.
    o.clientId = clientId.value_or(QStringLiteral("gateway-client"));
    o.clientMode = clientMode;
    return o;
}

size_t qHash(const GatewayConnectConfig& c, size_t seed) noexcept {
    QtPrivate::QHashCombine combine;
    // The "1"/"0" prefix makes an absent value and a present empty string hash differently.
    const auto opt = [](const std::optional<QString>& v) {
        return v ? QStringLiteral("1") + *v : QStringLiteral("0");
    };
    seed = combine(seed, c.url);
    seed = combine(seed, opt(c.token));
    seed = combine(seed, opt(c.password));
    seed = combine(seed, opt(c.bootstrapToken));
    seed = combine(seed, opt(c.tlsFingerprint));
    seed = combine(seed, opt(c.clientId));
    seed = combine(seed, c.clientMode);
    seed = combine(seed, c.role);
    for (const QStringList* list : {&c.scopes, &c.caps, &c.commands}) {
        // Each list's size is mixed in before its items, so scopes {a, b} with caps {} hash apart
        // from scopes {a} with caps {b}.
        seed = combine(seed, list->size());
        for (const QString& s : *list)
            seed = combine(seed, s);
    }
    // QMap iterates in key order, so equal maps always combine in the same sequence.
    for (auto it = c.permissions.cbegin(); it != c.permissions.cend(); ++it) {
        seed = combine(seed, it.key());
        seed = combine(seed, it.value());
    }
    return seed;
}

std::unique_ptr<GatewaySession> defaultGatewaySessionFactory(const GatewayConnectConfig& config,
                                                             std::function<DeviceIdentity()> identity,
                                                             GatewayPushHandler onPush,
                                                             GatewayDisconnectHandler onDisconnect,
                                                             const GatewayTimings& timings) {
    // Token, password, bootstrap token and fingerprint pass through trimmedOrNone here, so
    // configurations not built by fromServer are trimmed too.
    return std::make_unique<GatewaySession>(config.url,
                                            GatewaySession::Credentials{trimmedOrNone(config.token),
                                                                        trimmedOrNone(config.password),
                                                                        trimmedOrNone(config.bootstrapToken)},
                                            config.toGatewayOptions(), trimmedOrNone(config.tlsFingerprint),
                                            std::move(onPush), std::move(onDisconnect), timings,
                                            std::move(identity));
}
