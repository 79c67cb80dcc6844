#include "data/model/ServerConfig.h"

#include <QUrl>
#include <cstring>

namespace {
// Built by parts, so that an IPv6 host gets its brackets and a host text holding ":", "/" or "#" (saved by an
// older version) makes an invalid address instead of another port or path.
QUrl address(const ServerConfig& c, const QString& scheme) {
    QUrl url;
    url.setScheme(scheme);
    url.setHost(c.host, QUrl::StrictMode);
    if (url.host().isEmpty())
        return {}; // QUrl drops a host it refuses and would go on without one
    url.setPort(c.port);
    return url;
}
} // namespace

// Empty when the host is no valid host: nothing is connected to then.
QString ServerConfig::wsUrl() const {
    return address(*this, useTLS ? QStringLiteral("wss") : QStringLiteral("ws")).toString();
}

QString ServerConfig::baseUrl() const {
    return address(*this, useTLS ? QStringLiteral("https") : QStringLiteral("http")).toString();
}

// A record with an invalid host shows the text it holds, so the user can see what to correct.
QString ServerConfig::displayAddress() const {
    const QUrl url = address(*this, QStringLiteral("ws"));
    return url.isValid() ? url.authority() : host + QLatin1Char(':') + QString::number(port);
}

// It names the media only: the gateway's shared secret never goes into an address.
QString ServerConfig::buildMediaUrl(const QString& source) const {
    return baseUrl() + QStringLiteral("/__openclaw__/assistant-media?source=") + encodeUriComponent(source);
}

bool ServerConfig::isLoopbackHost(const QString& host) {
    const QString h = host.trimmed().toLower();
    return h == QLatin1String("localhost") || h == QLatin1String("127.0.0.1") || h == QLatin1String("::1") ||
           h == QLatin1String("0.0.0.0");
}

ServerConfig ServerConfig::copyWith(const Changes& c) const {
    ServerConfig r = *this;
    if (c.id)
        r.id = *c.id;
    if (c.name)
        r.name = *c.name;
    if (c.host)
        r.host = *c.host;
    if (c.port)
        r.port = *c.port;
    if (c.token) {
        r.token = *c.token;
        r.sealedToken.clear();
    }
    if (c.useTLS)
        r.useTLS = *c.useTLS;
    if (c.isDefault)
        r.isDefault = *c.isDefault;
    if (c.lastConnected)
        r.lastConnected = *c.lastConnected;
    if (c.authMode)
        r.authMode = *c.authMode;
    if (c.password) {
        r.password = *c.password;
        r.sealedPassword.clear();
    }
    if (c.operatorScopes)
        r.operatorScopes = *c.operatorScopes;
    if (c.tlsFingerprint)
        r.tlsFingerprint = *c.tlsFingerprint;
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
    seed = combine(seed, c.sealedToken);
    seed = combine(seed, c.sealedPassword);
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
