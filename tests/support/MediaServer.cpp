/*
 * Serves one HTTP reply per connection. Bytes are buffered until the header ends; the request
 * target and the Authorization header are then logged, and a reply built from the public fields at
 * that moment is written before the connection closes.
 */
#include "support/MediaServer.h"

#include <QTcpSocket>

MediaServer::MediaServer() {
    _server.listen(QHostAddress::LocalHost, 0);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        QTcpSocket* socket = _server.nextPendingConnection();
        // Shared with the readyRead lambda, so bytes from several reads build up for this
        // connection only.
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
            *head += socket->readAll();
            // The request body is never read: the reply goes out as soon as the blank line after
            // the headers arrives.
            if (!head->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> lines = head->left(head->indexOf("\r\n\r\n")).split('\n');
            // The second word of the request line; for example "GET /a?b HTTP/1.1" gives "/a?b".
            const QString path = QString::fromLatin1(lines.value(0)).section(' ', 1, 1);
            paths << path;
            QByteArray authorization;
            for (const QByteArray& line : lines)
                if (line.toLower().startsWith("authorization:"))
                    authorization = line.mid(line.indexOf(':') + 1).trimmed();
            authorizations << authorization;
            const std::optional<QByteArray> routed = route ? route(path) : std::optional<QByteArray>(body);
            // With a route set, status is ignored: 200 when the route returns a body, 404 when it
            // returns nullopt.
            const int answered = route ? (routed ? 200 : 404) : status;
            const QByteArray content = routed.value_or(QByteArray());
            QByteArray answer = "HTTP/1.1 " + QByteArray::number(answered) + " X\r\n";
            if (announceLength)
                answer += "Content-Length: " + QByteArray::number(content.size()) + "\r\n";
            if (!location.isEmpty())
                answer += "Location: " + location + "\r\n";
            socket->write(answer + "Connection: close\r\n\r\n" + content);
            // Closing the connection ends the body, which a reply without Content-Length relies
            // on.
            socket->disconnectFromHost();
        });
        // Each socket deletes itself once its peer has gone.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    });
}

QString MediaServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}
