#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <functional>
#include <optional>

// Answers every HTTP request on 127.0.0.1 with one status and body, as the gateway's media route (or any web
// server) would, and keeps what it was asked.
class MediaServer : public QObject {
public:
    MediaServer();
    quint16 port() const { return _server.serverPort(); }
    QString url(const QString& path) const;

    int status = 200;
    QByteArray body;
    QByteArray location;        // sent as "Location" when not empty
    bool announceLength = true; // false: no Content-Length, the end of the connection ends the body

    // When set, answers each request target in place of status and body: the body, or 404 for none (a
    // download mirror serving files).
    std::function<std::optional<QByteArray>(const QString& path)> route;

    QStringList paths;                // the request target of each request, in order
    QList<QByteArray> authorizations; // the "Authorization" header of each request, empty when absent

private:
    QTcpServer _server;
};
