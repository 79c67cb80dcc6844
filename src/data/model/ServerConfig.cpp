#include "data/model/ServerConfig.h"

#include <cstring>

namespace {
QString hostPort(const ServerConfig& c) { return c.host + QLatin1Char(':') + QString::number(c.port); }
} // namespace

QString ServerConfig::wsUrl() const { return (useTLS ? QStringLiteral("wss://") : QStringLiteral("ws://")) + hostPort(*this); }

QString ServerConfig::baseUrl() const {
    return (useTLS ? QStringLiteral("https://") : QStringLiteral("http://")) + hostPort(*this);
}

QString ServerConfig::displayAddress() const { return hostPort(*this); }

// The token is encoded too: a raw "&", "+", "#" or "%" would otherwise end or corrupt the query.
QString ServerConfig::buildMediaUrl(const QString& source) const {
    return baseUrl() + QStringLiteral("/__openclaw__/assistant-media?token=") + encodeUriComponent(token) +
           QStringLiteral("&source=") + encodeUriComponent(source);
}

bool ServerConfig::isLoopbackHost(const QString& host) {
    const QString h = host.trimmed().toLower();
    return h == QLatin1String("localhost") || h == QLatin1String("127.0.0.1") || h == QLatin1String("::1") ||
           h == QLatin1String("0.0.0.0");
}

ServerConfig ServerConfig::copyWith(const Changes& c) const {
    ServerConfig r = *this;
    if (c.id) r.id = *c.id;
    if (c.name) r.name = *c.name;
    if (c.host) r.host = *c.host;
    if (c.port) r.port = *c.port;
    if (c.token) r.token = *c.token;
    if (c.useTLS) r.useTLS = *c.useTLS;
    if (c.isDefault) r.isDefault = *c.isDefault;
    if (c.lastConnected) r.lastConnected = *c.lastConnected;
    if (c.authMode) r.authMode = *c.authMode;
    if (c.password) r.password = *c.password;
    if (c.operatorScopes) r.operatorScopes = *c.operatorScopes;
    if (c.tlsFingerprint) r.tlsFingerprint = *c.tlsFingerprint;
    return r;
}

size_t qHash(const ServerConfig& c, size_t seed) noexcept {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, c.id);
    seed = combine(seed, c.name);
    seed = combine(seed, c.host);
    seed = combine(seed, c.port);
    seed = combine(seed, c.token);
    seed = combine(seed, c.useTLS);
    seed = combine(seed, c.isDefault);
    seed = combine(seed, c.lastConnected ? c.lastConnected->toMSecsSinceEpoch() : qint64(-1));
    seed = combine(seed, c.authMode);
    seed = combine(seed, c.password);
    for (const QString& s : c.operatorScopes)
        seed = combine(seed, s);
    seed = combine(seed, c.tlsFingerprint);
    return seed;
}

QString encodeUriComponent(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        const bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                          std::strchr("-_.!~*'()", b) != nullptr;
        if (keep && b != 0) {
            out += QLatin1Char(static_cast<char>(b));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0xF]);
        }
    }
    return out;
}
