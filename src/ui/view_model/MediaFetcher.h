#pragma once

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <stdexcept>

class GatewayRepository;
class ServerRepository;

// A fetch was refused or failed. The text names neither the address nor its credential, so it may be shown.
class MediaFetchError : public std::runtime_error {
public:
    explicit MediaFetchError(const QString& text, int status = 0)
        : std::runtime_error(text.toStdString()), status(status) {}
    int status; // the HTTP status of a failed answer; 0 when there was none
};

// The one way the app fetches media that nobody clicked on. Two kinds of reference pass: an artifact of the
// open session, asked of the gateway with "artifacts.download" (its bytes come inline, or a short-lived address
// on the gateway's own origin is fetched with nothing but that address, no redirect followed), and a public
// https address (every redirect is judged again before it is followed). Anything else, such as a loopback or
// private host an agent's reply names, is refused before a byte is sent, and so is the gateway's
// assistant-media address, which would want the gateway's shared secret: that secret is never sent. Reading
// stops as soon as the body passes the caller's cap.
class MediaFetcher : public QObject {
    Q_OBJECT

public:
    MediaFetcher(ServerRepository& servers, GatewayRepository& gateway, QObject* parent = nullptr);

    // The body at url; fails with MediaFetchError, or with the gateway's refusal of the download.
    QCoro::Task<QByteArray> fetch(QUrl url, qint64 maxBytes);

    // The media reference of the selected gateway's media address, else empty.
    QString gatewayMediaReference(const QUrl& url) const;

private:
    QCoro::Task<QByteArray> _downloadArtifact(QString artifactId, qint64 maxBytes);
    QCoro::Task<QByteArray> _read(QNetworkRequest request, qint64 maxBytes, bool followPublicRedirects);

    ServerRepository& _servers;
    GatewayRepository& _gateway;
    QNetworkAccessManager _network;
};
