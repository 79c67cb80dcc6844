/*
 * Decides whether a media address may be fetched. It must parse, use https and carry no user info,
 * and its host must not be blocked. The host is normalized first, then refused by name (localhost,
 * .local, .internal, no dot), and an IP literal is then judged by its address range.
 */
#include "util/RemoteMediaUrl.h"

#include "util/EcmaText.h"

#include <QHostAddress>
#include <QUrl>

namespace {

// Lower case, without IPv6 brackets and trailing dots; "" when a label is empty.
QString _normalizeRemoteMediaHostname(const QString& host) {
    // Lower case makes the name comparisons below ignore case.
    QString name = EcmaText::trimmed(host).toString().toLower();
    if (name.startsWith(u'['))
        name.remove(0, 1);
    if (name.endsWith(u']'))
        name.chop(1);
    // "printer.local." becomes "printer.local", so a trailing dot cannot slip past the suffix
    // checks.
    while (name.endsWith(u'.'))
        name.chop(1);
    // "a..b" has an empty label, so it gives "", which is blocked.
    for (const QStringView label : QStringView(name).tokenize(u'.'))
        if (label.isEmpty())
            return {};
    return name;
}

bool _isBlockedIpv4(quint32 address) {
    const quint32 a = address >> 24;
    const quint32 b = (address >> 16) & 0xFF;
    const bool loopbackLinkLocalOrMulticast = a == 127 || (a == 169 && b == 254) || (a >= 224 && a <= 239);
    const bool privateOrReserved = a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168) ||
                                   (a == 100 && b >= 64 && b <= 127) || a == 0 || a == 240 ||
                                   address == 0xFFFFFFFFu;
    return loopbackLinkLocalOrMulticast || privateOrReserved;
}

bool _isBlockedIpv6(const QHostAddress& address) {
    // An IPv4-mapped address (::ffff:a.b.c.d) reaches the IPv4 host, so it is judged as that host.
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        return _isBlockedIpv4(v4);
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    const bool loopback = address.isLoopback();
    // Link-local is fe80::/10, matched on the top ten bits; unique-local is fc00::/7.
    const bool linkLocal = bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80;
    const bool multicast = bytes[0] == 0xFF;
    const bool uniqueLocal = (bytes[0] & 0xFE) == 0xFC;
    return loopback || linkLocal || multicast || uniqueLocal;
}

bool _isBlockedRemoteMediaHostname(const QString& host) {
    const QString name = _normalizeRemoteMediaHostname(host);
    // Also blocks every IPv6 literal written without a dot.
    if (name.isEmpty() || !name.contains(u'.'))
        return true;
    // ".internal" covers the cloud instance-metadata names such as metadata.google.internal.
    if (name == u"localhost" || name == u"localhost.localdomain" || name.endsWith(u".localhost") ||
        name.endsWith(u".local") || name.endsWith(u".internal"))
        return true;
    QHostAddress address;
    // An ordinary DNS name is not an address and is allowed, unless it holds a colon.
    if (!address.setAddress(name))
        return name.contains(u':');
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return _isBlockedIpv4(address.toIPv4Address());
    return _isBlockedIpv6(address);
}

} // namespace

bool isAllowedRemoteMediaUrl(const QString& url) {
    const QUrl parsed(url);
    return parsed.isValid() && parsed.scheme() == u"https" && parsed.userInfo().isEmpty() &&
           !_isBlockedRemoteMediaHostname(parsed.host());
}
