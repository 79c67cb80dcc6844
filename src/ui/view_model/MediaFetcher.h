#pragma once

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <stdexcept>

class ServerRepository;

// A fetch was refused or failed. The text names neither the address nor its credential, so it may be shown.
class MediaFetchError : public std::runtime_error {
public:
    explicit MediaFetchError(const QString& text, int status = 0)
        : std::runtime_error(text.toStdString()), status(status) {}
    int status; // the HTTP status of a failed answer; 0 when there was none
};

// The one way the app fetches media that nobody clicked on. Two kinds of address pass: the selected gateway's
// media address, and a public https address (every redirect is judged again before it is followed). Anything
// else, such as a loopback or private host an agent's reply names, is refused before a byte is sent. Reading
// stops as soon as the body passes the caller's cap.
//
// The gateway's credential never travels inside an address that other parts of the program see: the media
// address without it stands for the media, and the credential is added to the request here.
class MediaFetcher : public QObject {
    Q_OBJECT

public:
    explicit MediaFetcher(ServerRepository& servers, QObject* parent = nullptr);

    // The body at url; fails with MediaFetchError.
    QCoro::Task<QByteArray> fetch(QUrl url, qint64 maxBytes);

    // Whether url may be fetched: the selected gateway's media address or a public https one.
    bool mayFetch(const QUrl& url) const;
    // The media reference of the selected gateway's media address, else empty.
    QString gatewayMediaReference(const QUrl& url) const;
    // url without the credential the gateway's media address carries in its query; other addresses unchanged.
    static QUrl withoutCredential(const QUrl& url);

private:
    QCoro::Task<QByteArray> _read(QNetworkRequest request, qint64 maxBytes, bool followPublicRedirects);

    ServerRepository& _servers;
    QNetworkAccessManager _network;
};
