/*
 * Fetches media bytes by one of two paths and refuses all other addresses. fetch tries an artifact
 * id first, which _downloadArtifact asks of the gateway and takes either inline as base64 or from
 * a same-origin address. It then refuses the gateway's assistant-media address. Last, it lets
 * through only an address isAllowedRemoteMediaUrl accepts, read with each redirect checked again.
 * _read is the single HTTP reader, and it enforces the byte cap while data arrives.
 */
#include "ui/view_model/MediaFetcher.h"

#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "util/ArtifactReference.h"
#include "util/LenientJson.h"
#include "util/RemoteMediaUrl.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>

namespace {
const QString kAssistantMediaPath = QStringLiteral("/__openclaw__/assistant-media");
constexpr int kMaxRedirects = 5;

int defaultPort(const QUrl& url) {
    return url.scheme() == QLatin1String("https") ? 443 : 80;
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().toLower() == b.scheme().toLower() && a.host().toLower() == b.host().toLower() &&
           a.port(defaultPort(a)) == b.port(defaultPort(b)) && a.userInfo().isEmpty();
}
} // namespace

MediaFetcher::MediaFetcher(ServerRepository& servers, GatewayRepository& gateway, QObject* parent)
    : QObject(parent), _servers(servers), _gateway(gateway) {
    _network.setTransferTimeout(30000);
}

QString MediaFetcher::gatewayMediaReference(const QUrl& url) const {
    const auto& server = _servers.selectedServer();
    if (!server)
        return {};
    // Both the origin and the exact path must match; the result is the decoded source query item,
    // empty when it is absent.
    if (!sameOrigin(url, QUrl(server->baseUrl())) || url.path() != kAssistantMediaPath)
        return {};
    return QUrlQuery(url).queryItemValue(QStringLiteral("source"), QUrl::FullyDecoded);
}

QCoro::Task<QByteArray> MediaFetcher::fetch(QUrl url, qint64 maxBytes) {
    if (const QString artifact = artifactIdOf(url.toString(QUrl::FullyEncoded)); !artifact.isEmpty())
        co_return co_await _downloadArtifact(artifact, maxBytes);
    // Tested after the artifact check and before the public-address check, so this address never
    // reaches _read.
    if (!gatewayMediaReference(url).isEmpty())
        throw MediaFetchError(tr("网关未给出此附件的下载编号，无法下载"));
    if (!isAllowedRemoteMediaUrl(url.toString(QUrl::FullyEncoded)))
        throw MediaFetchError(tr("已拒绝加载：不是公开的 https 地址"));
    co_return co_await _read(QNetworkRequest(url), maxBytes, true);
}

QCoro::Task<QByteArray> MediaFetcher::_downloadArtifact(QString artifactId, qint64 maxBytes) {
    // The gateway request suspends this coroutine; self turns null if the fetcher is destroyed
    // meanwhile, and it is checked before members are used again.
    QPointer<MediaFetcher> self(this);
    Json params{{"artifactId", toStd(artifactId)}};
    if (const std::optional<QString> session = _gateway.sessionKey())
        params["sessionKey"] = toStd(*session);
    Json answer;
    try {
        answer = co_await _gateway.requestKnown(QStringLiteral("artifacts.download"), params);
    } catch (const std::exception& e) {
        throw MediaFetchError(tr("下载附件失败：%1").arg(QString::fromUtf8(e.what())));
    }
    if (!self)
        throw MediaFetchError(tr("加载已取消"));
    const QString tooLarge = tr("已拒绝加载：超过 %1 MB").arg(maxBytes / (1024 * 1024));
    if (const std::optional<QString> data = LenientJson::stringAt(answer, "data")) {
        // Every 4 base64 characters decode to at most 3 bytes, so an oversized text is refused
        // before decoding; e.g. with maxBytes 3, an 8-character text estimates 6 bytes, above 3 +
        // 2, and is refused. The decoded size is checked again below.
        if (data->size() / 4 * 3 > maxBytes + 2)
            throw MediaFetchError(tooLarge);
        const QByteArray bytes = QByteArray::fromBase64(data->toLatin1());
        if (bytes.size() > maxBytes)
            throw MediaFetchError(tooLarge);
        co_return bytes;
    }
    // A short-lived address of the gateway's own origin, good for this artifact only.
    const auto& server = _servers.selectedServer();
    const std::optional<QString> link = LenientJson::stringAt(answer, "url");
    if (!server || !link)
        throw MediaFetchError(tr("网关没有给出此附件的内容"));
    const QUrl origin(server->baseUrl());
    // A relative link resolves against the server's base address; the result must keep that
    // origin, and it is read without following redirects.
    const QUrl address = origin.resolved(QUrl(*link));
    if (!sameOrigin(address, origin))
        throw MediaFetchError(tr("已拒绝加载：不是公开的 https 地址"));
    co_return co_await _read(QNetworkRequest(address), maxBytes, false);
}

QCoro::Task<QByteArray> MediaFetcher::_read(QNetworkRequest request, qint64 maxBytes,
                                            bool followPublicRedirects) {
    QPointer<MediaFetcher> self(this);
    // With ManualRedirectPolicy a 3xx answer is not followed and fails the status check below;
    // with UserVerifiedRedirectPolicy each hop waits until the redirected handler emits
    // redirectAllowed or aborts.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         followPublicRedirects ? QNetworkRequest::UserVerifiedRedirectPolicy
                                               : QNetworkRequest::ManualRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    QNetworkReply* reply = _network.get(request);
    QByteArray body;
    QString refusal;
    // Keeps only the first reason, so a later size refusal cannot hide a redirect refusal;
    // aborting finishes the reply and resumes the wait below.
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
        // Refuses as soon as the announced length passes the cap; a missing header reads as 0 and
        // passes, which leaves the cap to the reads.
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxBytes)
            refuse(tooLarge);
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, refuse, maxBytes, tooLarge, &body] {
        // Reads at most one byte past the cap, so body never exceeds maxBytes + 1: with maxBytes
        // 10 and 10 bytes held, one more byte is read, and 11 > 10 refuses.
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
    // A transport error or any status outside 2xx fails; the status travels in the error for
    // callers to show, 0 when no answer came.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300)
        throw MediaFetchError(status > 0 ? tr("加载失败：HTTP %1").arg(status)
                                         : tr("加载失败：无法连接"),
                              status);
    // Data still buffered when the reply finished is read here under the same cap.
    body += reply->read(maxBytes + 1 - body.size());
    if (body.size() > maxBytes)
        throw MediaFetchError(tooLarge);
    co_return body;
}
