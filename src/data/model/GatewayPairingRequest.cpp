/*
 * Reads a gateway pairing setup code from scanned or pasted text and validates every field. _read
 * tries the text as raw JSON, then as base64url JSON, then each code-like word inside it. The main
 * address must be a ws, wss, http or https URL with a host, and it may carry the bootstrap token
 * only over TLS or on a local network. Fallback URLs are normalised, filtered by the same rule and
 * deduplicated. Expiry is checked against the current time, except on the path isExpiredSetupCode
 * uses to tell an expired code from an invalid one.
 */
#include "data/model/GatewayPairingRequest.h"

#include "util/Base64Url.h"
#include "util/Json.h"
#include "util/LenientJson.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <cmath>

namespace {

// A "urls" list longer than this makes the whole code invalid, rather than being cut short.
constexpr int kMaxFallbackUrls = 8;
// Plain ws or http addresses without a port default to this port, and secure ones to 443.
constexpr int kDefaultPlainPort = 18789;
constexpr int kDefaultSecurePort = 443;

// A host as it goes into an address: an IPv6 literal needs its brackets there.
QString hostForUrl(const QString& host) {
    // QUrl::host() returns IPv6 addresses without brackets, for example "::1", which this turns
    // back into "[::1]".
    return host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
}

// A gateway address: parseable, with a host, and without user information, query or fragment.
std::optional<QUrl> _parseGatewayAddress(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // StrictMode rejects malformed input that the default tolerant mode would repair.
    const QUrl url(trimmed, QUrl::StrictMode);
    // An address with user information, a query or a fragment is refused, since the normalised ws
    // form has no place to carry them.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    return url;
}

bool inRange(int value, int low, int high) {
    return value >= low && value <= high;
}

bool _isLocalNetworkHost(const QString& rawHost) {
    // Only these literal names, ".local" hosts and the private IPv4 ranges count as local; other
    // IPv6 addresses do not.
    const QString host = rawHost.toLower();
    if (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
        host == QLatin1String("::1") || host.endsWith(QLatin1String(".local")))
        return true;
    static const QRegularExpression dotted(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)$"));
    const QRegularExpressionMatch m = dotted.match(host);
    if (!m.hasMatch())
        return false;
    int parts[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // toInt fails on a run of digits too long for an int, which rejects the host instead of
        // letting it wrap around.
        parts[i] = m.captured(i + 1).toInt(&ok);
        if (!ok || !inRange(parts[i], 0, 255))
            return false;
    }
    return parts[0] == 10 || (parts[0] == 172 && inRange(parts[1], 16, 31)) ||
           (parts[0] == 192 && parts[1] == 168);
}

// Without TLS only a gateway on the local network may be trusted with the bootstrap token: whatever address
// of a code it goes to, it travels in the clear there.
bool _mayCarryBootstrapToken(bool secure, const QString& host) {
    return secure || _isLocalNetworkHost(host);
}

std::optional<QString> _normalizeWsUrl(const QString& text) {
    const std::optional<QUrl> url = _parseGatewayAddress(text);
    if (!url)
        return std::nullopt;
    const QString scheme = url->scheme().toLower();
    bool secure = false;
    // http and https are accepted as spellings of ws and wss, and the result always uses the ws
    // scheme.
    if (scheme == QLatin1String("wss") || scheme == QLatin1String("https"))
        secure = true;
    else if (scheme != QLatin1String("ws") && scheme != QLatin1String("http"))
        return std::nullopt;
    const int port = url->port(secure ? kDefaultSecurePort : kDefaultPlainPort);
    if (!inRange(port, 1, 65535))
        return std::nullopt;
    const QString path = url->path(QUrl::FullyEncoded);
    // Both the port and the path are written out in full, with a lone "/" path dropped, so equal
    // addresses written differently compare equal in _parseFallbackUrls.
    return (secure ? QStringLiteral("wss://") : QStringLiteral("ws://")) + hostForUrl(url->host()) +
           QLatin1Char(':') + QString::number(port) + (path == QLatin1String("/") ? QString() : path);
}

std::optional<QString> _normalizeTlsFingerprint(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    QString text = toQString(value.get<std::string>()).trimmed();
    // The prefix is matched without regard to case, and the 7 characters of "sha256:" are cut off.
    if (text.startsWith(QLatin1String("sha256:"), Qt::CaseInsensitive))
        text = text.mid(7);
    text = text.toLower();
    static const QRegularExpression plain(QStringLiteral("^[0-9a-f]{64}$"));
    // The grouped form is 32 hex pairs separated by colons, which is the same 64 digits once the
    // colons are removed.
    static const QRegularExpression grouped(QStringLiteral("^[0-9a-f]{2}(:[0-9a-f]{2}){31}$"));
    if (plain.match(text).hasMatch())
        return text;
    if (grouped.match(text).hasMatch())
        return text.remove(QLatin1Char(':'));
    return std::nullopt;
}

// The "urls" list as further addresses, or nothing when the list makes the code invalid.
std::optional<QStringList> _parseFallbackUrls(const Json* urls, const QString& mainUrl) {
    // An absent or null "urls" key is valid and means no fallbacks, whereas an empty array is
    // invalid.
    if (!urls || urls->is_null())
        return QStringList();
    // A list that is not an array, is empty or holds more than eight entries invalidates the whole
    // code.
    if (!urls->is_array() || urls->empty() || urls->size() > kMaxFallbackUrls)
        return std::nullopt;
    // The main URL is normalised the same way so that a fallback naming the same address is
    // recognised and left out.
    const std::optional<QString> main = _normalizeWsUrl(mainUrl);
    QStringList out;
    for (const Json& entry : *urls) {
        const std::optional<QString> url =
            entry.is_string() ? _normalizeWsUrl(toQString(entry.get<std::string>())) : std::nullopt;
        if (!url)
            return std::nullopt;
        // Never tried: the code still pairs through the addresses that may be.
        const QUrl parsed(*url);
        if (!_mayCarryBootstrapToken(parsed.scheme() == QLatin1String("wss"), parsed.host()))
            continue;
        if (url == main || out.contains(*url))
            continue;
        out << *url;
    }
    return out;
}

// An optional text key: absent or null is none, a text is trimmed (empty is none), any other type is invalid.
bool optionalText(const Json& value, std::optional<QString>& out) {
    if (value.is_null())
        return true;
    if (!value.is_string())
        return false;
    const QString text = toQString(value.get<std::string>()).trimmed();
    out = text.isEmpty() ? std::nullopt : std::optional(text);
    return true;
}

// True when the expiry, truncated to whole milliseconds, is not after now.
bool hasExpired(const Json& expiresAtMs, qint64 nowMs) {
    // An unsigned expiry is compared as unsigned, and a negative now is clamped to 0 first so that
    // the cast cannot wrap around.
    if (expiresAtMs.is_number_unsigned())
        return expiresAtMs.get<std::uint64_t>() <= std::uint64_t(std::max<qint64>(nowMs, 0));
    if (expiresAtMs.is_number_integer())
        return expiresAtMs.get<std::int64_t>() <= nowMs;
    // A fractional expiry is truncated first, so 1000.9 counts as expired from now 1000 onward.
    return std::trunc(expiresAtMs.get<double>()) <= double(nowMs);
}

// The time a code's expiry is held against; none reads the code as if it never expired.
using Now = std::optional<qint64>;

std::optional<GatewayPairingRequest> _decodeJson(const QString& text, Now nowMs) {
    // parseJsonOrDiscarded comes from util/Json.h; this function relies only on anything but an
    // object failing the next check.
    const Json doc = parseJsonOrDiscarded(text.toStdString());
    if (!doc.is_object())
        return std::nullopt;

    const Json& urlValue = LenientJson::member(doc, "url");
    if (!urlValue.is_string())
        return std::nullopt;
    const QString urlText = toQString(urlValue.get<std::string>()).trimmed();
    const std::optional<QUrl> url = _parseGatewayAddress(urlText);
    if (!url)
        return std::nullopt;
    const QString scheme = url->scheme().toLower();
    if (scheme != QLatin1String("ws") && scheme != QLatin1String("wss") && scheme != QLatin1String("http") &&
        scheme != QLatin1String("https"))
        return std::nullopt;

    GatewayPairingRequest request;
    request.secure = scheme == QLatin1String("wss") || scheme == QLatin1String("https");
    request.host = url->host();
    // The token rule is checked before the port and before any other field, so an unsafe address
    // rejects the code regardless of its other content.
    if (!_mayCarryBootstrapToken(request.secure, request.host))
        return std::nullopt;
    request.port = url->port(request.secure ? kDefaultSecurePort : kDefaultPlainPort);
    if (!inRange(request.port, 1, 65535))
        return std::nullopt;

    const Json& bootstrap = LenientJson::member(doc, "bootstrapToken");
    if (!bootstrap.is_string())
        return std::nullopt;
    // The token is trimmed, so a token of only spaces counts as missing.
    request.bootstrapToken = toQString(bootstrap.get<std::string>()).trimmed();
    if (request.bootstrapToken.isEmpty())
        return std::nullopt;

    const Json& expires = LenientJson::member(doc, "expiresAtMs");
    // A non-numeric expiry is always invalid; a numeric one is compared only when nowMs is given,
    // so with nowMs set to none an expired code still parses.
    if (!expires.is_null() && (!expires.is_number() || (nowMs && hasExpired(expires, *nowMs))))
        return std::nullopt;

    const auto urls = doc.find("urls");
    // doc.find is used here instead of member() so that an absent key reaches _parseFallbackUrls
    // as nullptr.
    std::optional<QStringList> fallbacks = _parseFallbackUrls(urls == doc.end() ? nullptr : &*urls, urlText);
    if (!fallbacks)
        return std::nullopt;
    request.fallbackUrls = std::move(*fallbacks);

    const Json& fingerprint = LenientJson::member(doc, "tlsFingerprint");
    // An absent or null fingerprint is allowed, but one that is present and malformed rejects the
    // code.
    if (!fingerprint.is_null()) {
        request.tlsFingerprint = _normalizeTlsFingerprint(fingerprint);
        if (!request.tlsFingerprint)
            return std::nullopt;
    }

    // A token or password that is present but not text rejects the whole code.
    if (!optionalText(LenientJson::member(doc, "token"), request.token) ||
        !optionalText(LenientJson::member(doc, "password"), request.password))
        return std::nullopt;

    const QString path = url->path(QUrl::FullyEncoded);
    // The path is kept exactly as given, "/" included, and wsUrl appends it verbatim.
    request.path = path.isEmpty() ? std::nullopt : std::optional(path);
    return request;
}

// Standard or URL-safe alphabet, padded or not, holding UTF-8 text.
std::optional<QString> _decodeBase64Url(const QString& text) {
    QString urlSafe = text;
    // The standard alphabet is mapped to the URL-safe one so that Base64Url::decode accepts either
    // form.
    urlSafe.replace(QLatin1Char('+'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('_'));
    const std::optional<QByteArray> bytes = Base64Url::decode(urlSafe);
    if (!bytes)
        return std::nullopt;
    // A stateless decoder that reports invalid UTF-8 makes garbled bytes fail instead of turning
    // into replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(*bytes);
    if (utf8.hasError())
        return std::nullopt;
    return decoded;
}

// Words of a sentence that may be a base64url setup code, stripped of the quotes, brackets and punctuation a
// paste tends to leave around them.
QStringList _candidates(const QString& text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    static const QRegularExpression code(QStringLiteral("^[A-Za-z0-9_-]+={0,2}$"));
    // Includes curly quotes, brackets and punctuation, stripped from both ends of each word until
    // a base64url character is reached.
    static const QString wrapping = QStringLiteral("'\"`\u201C\u201D\u2018\u2019()[]{}<>.,;:");
    QStringList out;
    for (const QString& raw : text.split(space, Qt::SkipEmptyParts)) {
        qsizetype begin = 0;
        qsizetype end = raw.size();
        while (begin < end && wrapping.contains(raw[begin]))
            ++begin;
        while (end > begin && wrapping.contains(raw[end - 1]))
            --end;
        const QString word = raw.mid(begin, end - begin);
        // Words shorter than 24 characters are skipped, which drops ordinary words that happen to
        // use only base64url characters.
        if (word.size() >= 24 && code.match(word).hasMatch())
            out << word;
    }
    return out;
}

std::optional<GatewayPairingRequest> _decodeWrapped(const QString& text, Now nowMs) {
    const std::optional<QString> json = _decodeBase64Url(text);
    return json ? _decodeJson(*json, nowMs) : std::nullopt;
}

std::optional<GatewayPairingRequest> _read(const QString& input, Now nowMs) {
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The scheme prefix is 10 characters long and matched without regard to case; what follows is
    // tried in every form below.
    if (text.startsWith(QLatin1String("oc-pair://"), Qt::CaseInsensitive))
        text = text.mid(10);
    if (auto request = _decodeJson(text, nowMs))
        return request;
    if (auto request = _decodeWrapped(text, nowMs))
        return request;
    for (const QString& word : _candidates(text)) {
        // A word equal to the whole text has already been tried as base64url above, so it is
        // skipped.
        if (word == text)
            continue;
        if (auto request = _decodeWrapped(word, nowMs))
            return request;
    }
    return std::nullopt;
}

} // namespace

QString GatewayPairingRequest::wsUrl() const {
    // host is stored without brackets, so hostForUrl adds them back for IPv6.
    return (secure ? QStringLiteral("wss://") : QStringLiteral("ws://")) + hostForUrl(host) +
           QLatin1Char(':') + QString::number(port) + path.value_or(QString());
}

QStringList GatewayPairingRequest::candidateUrls() const {
    // The main address is always first, so connection attempts try it before any fallback.
    return QStringList{wsUrl()} + fallbackUrls;
}

std::optional<GatewayPairingRequest> GatewayPairingRequest::fromSetupCode(const QString& text) {
    // Passing the current time turns on the expiry check in _decodeJson.
    return _read(text, QDateTime::currentMSecsSinceEpoch());
}

bool GatewayPairingRequest::isExpiredSetupCode(const QString& text) {
    // Reading again without a time ignores the expiry, so true means expiry was the only reason
    // the code was refused.
    return !fromSetupCode(text) && _read(text, std::nullopt);
}
