#include "ui/view_model/MediaFetcher.h"

#include "data/repository/ServerRepository.h"
#include "util/RemoteMediaUrl.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>

namespace {
const QString kAssistantMediaPath = QStringLiteral("/__openclaw__/assistant-media");
const QString kCredentialKey = QStringLiteral("token");
constexpr int kMaxRedirects = 5;

int defaultPort(const QUrl& url) {
    return url.scheme() == QLatin1String("https") ? 443 : 80;
}

// The query without its credential item, every other item exactly as it was encoded.
QString queryWithoutCredential(const QUrl& url) {
    QStringList kept;
    for (const QString& item : url.query(QUrl::FullyEncoded).split(QLatin1Char('&'), Qt::SkipEmptyParts))
        if (item.section(QLatin1Char('='), 0, 0) != kCredentialKey)
            kept << item;
    return kept.join(QLatin1Char('&'));
}
} // namespace

MediaFetcher::MediaFetcher(ServerRepository& servers, QObject* parent) : QObject(parent), _servers(servers) {
    _network.setTransferTimeout(30000);
}

QString MediaFetcher::gatewayMediaReference(const QUrl& url) const {
    const auto& server = _servers.selectedServer();
    if (!server)
        return {};
    const QUrl base(server->baseUrl());
    if (url.scheme().toLower() != base.scheme() || url.host().toLower() != base.host().toLower() ||
        url.port(defaultPort(base)) != base.port(defaultPort(base)) || url.path() != kAssistantMediaPath ||
        !url.userInfo().isEmpty())
        return {};
    return QUrlQuery(url).queryItemValue(QStringLiteral("source"), QUrl::FullyDecoded);
}

bool MediaFetcher::mayFetch(const QUrl& url) const {
    return !gatewayMediaReference(url).isEmpty() || isAllowedRemoteMediaUrl(url.toString(QUrl::FullyEncoded));
}

QUrl MediaFetcher::withoutCredential(const QUrl& url) {
    if (url.path() != kAssistantMediaPath)
        return url;
    QUrl out = url;
    out.setQuery(queryWithoutCredential(url), QUrl::StrictMode);
    return out;
}

QCoro::Task<QByteArray> MediaFetcher::fetch(QUrl url, qint64 maxBytes) {
    if (!gatewayMediaReference(url).isEmpty()) {
        // The gateway's own address: its credential goes in a header, and nothing it redirects to is
        // followed.
        QNetworkRequest request(withoutCredential(url));
        const ServerConfig server = *_servers.selectedServer();
        const QString credential = server.isPasswordAuth() ? server.password : server.token;
        if (!credential.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + credential.toUtf8());
        co_return co_await _read(request, maxBytes, false);
    }
    if (!isAllowedRemoteMediaUrl(url.toString(QUrl::FullyEncoded)))
        throw MediaFetchError(tr("已拒绝加载：不是公开的 https 地址"));
    co_return co_await _read(QNetworkRequest(url), maxBytes, true);
}

QCoro::Task<QByteArray> MediaFetcher::_read(QNetworkRequest request, qint64 maxBytes,
                                            bool followPublicRedirects) {
    QPointer<MediaFetcher> self(this);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         followPublicRedirects ? QNetworkRequest::UserVerifiedRedirectPolicy
                                               : QNetworkRequest::ManualRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    QNetworkReply* reply = _network.get(request);
    QByteArray body;
    QString refusal;
    const auto refuse = [reply, &refusal](const QString& why) {
        if (refusal.isEmpty())
            refusal = why;
        reply->abort();
    };
    // Each hop is judged like the first address: a public host may not send us on to a private one.
    connect(reply, &QNetworkReply::redirected, reply, [reply, refuse](const QUrl& next) {
        if (isAllowedRemoteMediaUrl(next.toString(QUrl::FullyEncoded)))
            emit reply->redirectAllowed();
        else
            refuse(tr("已拒绝加载：重定向到了不是公开的 https 地址"));
    });
    const QString tooLarge = tr("已拒绝加载：超过 %1 MB").arg(maxBytes / (1024 * 1024));
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuse, maxBytes, tooLarge] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxBytes)
            refuse(tooLarge);
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, refuse, maxBytes, tooLarge, &body] {
        body += reply->read(maxBytes + 1 - body.size());
        if (body.size() > maxBytes)
            refuse(tooLarge);
    });
    co_await qCoro(reply).waitForFinished();
    reply->disconnect(reply); // the handlers above point into this frame
    reply->deleteLater();
    if (!self)
        throw MediaFetchError(tr("加载已取消"));
    if (!refusal.isEmpty())
        throw MediaFetchError(refusal);
    // The reply's own error text names the address: only the status is told.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300)
        throw MediaFetchError(status > 0 ? tr("加载失败：HTTP %1").arg(status)
                                         : tr("加载失败：无法连接"),
                              status);
    body += reply->read(maxBytes + 1 - body.size());
    if (body.size() > maxBytes)
        throw MediaFetchError(tooLarge);
    co_return body;
}
