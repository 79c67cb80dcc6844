#include "ui/view_model/GatewayAddressInput.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>
#include <QCoreApplication>

namespace {
const char* const kEmpty = QT_TRANSLATE_NOOP("GatewayAddressInput", "请输入地址");
const char* const kInvalid =
    QT_TRANSLATE_NOOP("GatewayAddressInput", "无效地址：请填写主机名、IP 地址，或以 ws:// 或 wss:// 开头的完整地址");
const char* const kScheme = QT_TRANSLATE_NOOP("GatewayAddressInput", "只支持以 ws:// 或 wss:// 开头的地址");
const char* const kWithPort = QT_TRANSLATE_NOOP("GatewayAddressInput", "地址中不要带端口，请填在“端口”一栏");
const char* const kWithPath = QT_TRANSLATE_NOOP("GatewayAddressInput", "地址不能带路径、参数或 # 片段");

GatewayAddressInput refused(const char* message) {
    return {.error = QCoreApplication::translate("GatewayAddressInput", message)};
}

bool isDottedIPv4(const QString& text) {
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    return dotted.match(text).hasMatch() && QHostAddress(text).protocol() == QAbstractSocket::IPv4Protocol;
}

bool isIPv6(const QString& text) {
    return QHostAddress(text).protocol() == QAbstractSocket::IPv6Protocol;
}

// Letters, digits and inner hyphens per label (after IDNA for names in other scripts); a name that is all
// digits and dots is a mistyped IPv4 address, not a name.
bool isHostName(const QString& text) {
    static const QRegularExpression label(QStringLiteral("^[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?$"));
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    const QString ace = QString::fromLatin1(QUrl::toAce(text)).toLower();
    if (ace.isEmpty() || ace.size() > 253 || numeric.match(ace).hasMatch())
        return false;
    const QStringList labels = ace.split(QLatin1Char('.'));
    return std::all_of(labels.begin(), labels.end(),
                       [](const QString& l) { return label.match(l).hasMatch(); });
}

// A host as ServerConfig keeps it, or nothing when the text is no host.
std::optional<QString> hostOf(const QString& text) {
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
        return isIPv6(text.mid(1, text.size() - 2)) ? std::optional(text.mid(1, text.size() - 2))
                                                    : std::nullopt;
    if (isDottedIPv4(text) || isIPv6(text) || isHostName(text))
        return text;
    return std::nullopt;
}

GatewayAddressInput parseUrl(const QString& text) {
    const QString scheme = text.left(text.indexOf(QStringLiteral("://"))).toLower();
    if (scheme != QLatin1String("ws") && scheme != QLatin1String("wss"))
        return refused(kScheme);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return refused(kInvalid);
    if ((!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() || url.hasFragment())
        return refused(kWithPath);
    // QUrl hands IPv6 hosts back without brackets and names in lower case.
    const std::optional<QString> host = hostOf(url.host());
    if (!host)
        return refused(kInvalid);
    const bool tls = scheme == QLatin1String("wss");
    return {.host = *host, .port = url.port(tls ? 443 : 80), .useTLS = tls};
}
} // namespace

GatewayAddressInput GatewayAddressInput::parse(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty())
        return refused(kEmpty);
    if (text.contains(QStringLiteral("://")))
        return parseUrl(text);
    if (const std::optional<QString> host = hostOf(text))
        return {.host = *host};
    // "host:port", with or without more after it: the port has a field of its own.
    static const QRegularExpression withPort(
        QStringLiteral("^(\\[[^\\]]*\\]|[^:/?#\\[\\]]+):\\d+([/?#].*)?$"));
    if (withPort.match(text).hasMatch())
        return refused(kWithPort);
    return refused(kInvalid);
}
