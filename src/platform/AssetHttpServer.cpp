/*
 * Each accepted socket gets a Connection entry that holds its partial request head, an idle timer
 * and whether it has been answered. Incoming bytes are added to the head until the blank line that
 * ends it arrives; _answerTo then parses the head, checks the host, the method and the path, and
 * builds the whole response, which _answer writes before it closes the connection. An entry leaves
 * the table, and its socket is deleted, on disconnect or on idle timeout, so the size of
 * _connections is the number of open sockets that the limit counts.
 */
#include "platform/AssetHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMimeDatabase>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <optional>

namespace {
const QByteArray kHeadEnd = QByteArrayLiteral("\r\n\r\n");
// The host is compared byte for byte, so a request naming "localhost" gets 403.
const QByteArray kHost = QByteArrayLiteral("127.0.0.1");

// The file below root that a request path names, or an empty text when it leaves the folder or names none.
QString fileFor(const QString& root, const QString& requestPath) {
    // The leading "/" makes ".." climb against root: "/a/../../x" cleans to "/../x" and is
    // refused, while "/a/../b" becomes "/b".
    QString path = QDir::cleanPath(QStringLiteral("/") + requestPath);
    if (path.startsWith(QLatin1String("/..")))
        return {};
    QString file = root + path;
    if (QFileInfo(file).isDir())
        file = QDir::cleanPath(file + QStringLiteral("/index.html"));
    // A folder with no index.html, or a missing file, gives an empty text, which the caller
    // answers with 404.
    return QFileInfo(file).isFile() ? file : QString();
}

QByteArray mimeTypeOf(const QString& file) {
    // The type is chosen from the file name alone, so the file is not read to guess it.
    return QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toLatin1();
}

QByteArray reasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 431:
        return "Request Header Fields Too Large";
    default:
        // 503, sent when there are too many connections, also lands here.
        return "Service Unavailable";
    }
}

// A whole answer, after which the connection closes. Without body, only the headers describe it (HEAD).
QByteArray response(int status, const QByteArray& body = {}, const QByteArray& type = {},
                    bool withBody = true) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    if (!type.isEmpty())
        out += "Content-Type: " + type + "\r\n";
    if (status == 405)
        out += "Allow: GET, HEAD\r\n";
    // Content-Length is the body size even when the body is left out, so a HEAD answer shows what
    // GET would send.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (withBody)
        out += body;
    return out;
}

struct RequestHead {
    QByteArray method;
    QByteArray target;
    QByteArray host;
};

// The request line and the Host header of a request head (without its closing empty line); nothing when it
// is malformed or names its host twice.
std::optional<RequestHead> parseHead(QByteArray head) {
    // Lines ending in a bare "\n" are accepted too; a "\r" left over after this step means the
    // head is malformed.
    head.replace("\r\n", "\n");
    if (head.contains('\r'))
        return std::nullopt;
    QList<QByteArray> lines = head.split('\n');
    // The request line needs exactly three parts separated by single spaces, e.g. "GET /app.js
    // HTTP/1.1"; a doubled space gives an empty part and four pieces.
    const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return std::nullopt;
    RequestHead request{.method = requestLine[0], .target = requestLine[1], .host = {}};
    bool hostSeen = false;
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        // A header line with no name before its colon, or with no colon, makes the whole head
        // malformed.
        if (colon <= 0)
            return std::nullopt;
        // Header names are matched without regard to case, and every header other than Host is
        // skipped.
        if (line.left(colon).trimmed().toLower() != "host")
            continue;
        if (hostSeen)
            return std::nullopt;
        hostSeen = true;
        request.host = line.mid(colon + 1).trimmed();
    }
    // With no Host header, host stays empty and _answerTo answers 403.
    return request;
}
} // namespace

AssetHttpServer::AssetHttpServer(const QString& root, QObject* parent)
    : AssetHttpServer(root, Limits{}, parent) {}

AssetHttpServer::AssetHttpServer(const QString& root, Limits limits, QObject* parent)
    : QObject(parent), _root(QDir::cleanPath(root)), _limits(limits) {}

// The connections go with the listening socket while their bookkeeping is still there.
AssetHttpServer::~AssetHttpServer() {
    close();
}

quint16 AssetHttpServer::listen(quint16 preferredPort) {
    if (_server)
        return _port;
    _server = new QTcpServer(this);
    connect(_server, &QTcpServer::newConnection, this, &AssetHttpServer::_accept);
    // The preferred port is tried first; port 0 then asks the system for any free port.
    if (!_server->listen(QHostAddress::LocalHost, preferredPort) &&
        !_server->listen(QHostAddress::LocalHost, 0)) {
        // Resetting here leaves the object ready for a later listen to try again.
        close();
        return 0;
    }
    _port = _server->serverPort();
    return _port;
}

void AssetHttpServer::close() {
    // Accepted sockets are children of the QTcpServer, so deleting it destroys them, and their
    // entries are dropped in the same step.
    delete _server;
    _server = nullptr;
    _connections.clear();
    _port = 0;
}

void AssetHttpServer::_accept() {
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        // What the peer sends beyond a request head stays in the system's buffers, unread.
        socket->setReadBufferSize(_limits.maxHeadBytes);
        // A connection over the limit gets a 503, is never tracked, and deletes itself once it has
        // disconnected.
        if (_connections.size() >= _limits.maxConnections) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            socket->write(response(503));
            socket->disconnectFromHost();
            continue;
        }
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->setInterval(_limits.idleTimeout);
        _connections.insert(socket, Connection{.head = {}, .idle = idle, .answered = false});
        // abort closes at once without sending what is still queued; the entry is removed even
        // when no disconnected signal follows.
        connect(idle, &QTimer::timeout, this, [this, socket] {
            socket->abort();
            _drop(socket);
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _read(socket); });
        // Each written chunk restarts the timer, so a slow reader is cut off only after a whole
        // idleTimeout with no progress.
        connect(socket, &QTcpSocket::bytesWritten, idle, qOverload<>(&QTimer::start));
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { _drop(socket); });
        idle->start();
    }
}

void AssetHttpServer::_read(QTcpSocket* socket) {
    const auto it = _connections.find(socket);
    if (it == _connections.end() || it->answered)
        return;
    // Reading only the bytes left in the budget keeps the head within maxHeadBytes: with 8192
    // allowed and 8000 held, at most 192 more bytes are read.
    it->head += socket->read(_limits.maxHeadBytes - it->head.size());
    const qsizetype end = it->head.indexOf(kHeadEnd);
    // The whole head collected so far is searched each time, so an end marker split across two
    // reads is still found.
    if (end >= 0)
        _answer(socket, _answerTo(it->head.left(end)));
    else if (it->head.size() >= _limits.maxHeadBytes)
        _answer(socket, response(431));
}

QByteArray AssetHttpServer::_answerTo(const QByteArray& head) const {
    const std::optional<RequestHead> request = parseHead(head);
    if (!request || !request->target.startsWith('/'))
        return response(400);
    if (request->host != kHost && request->host != kHost + ':' + QByteArray::number(_port))
        return response(403);
    const bool withBody = request->method == "GET";
    if (!withBody && request->method != "HEAD")
        return response(405);
    // The path is percent-decoded before fileFor cleans it, so "%2e%2e" becomes ".." and meets the
    // climb check; the query and fragment are dropped.
    const QString file = fileFor(_root, QUrl::fromEncoded(request->target).path(QUrl::FullyDecoded));
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
        return response(404, {}, {}, withBody);
    // The whole file is read into memory and sent as one response.
    return response(200, f.readAll(), mimeTypeOf(file), withBody);
}

void AssetHttpServer::_answer(QTcpSocket* socket, const QByteArray& answer) {
    Connection& connection = _connections[socket];
    // Once answered is set, _read ignores any further data, so a second request on the same
    // connection gets no reply.
    connection.answered = true;
    connection.head.clear();
    connection.idle->start();
    socket->write(answer);
    // disconnectFromHost waits until the queued bytes are written before it closes; the
    // disconnected signal that follows removes the entry.
    socket->disconnectFromHost();
}

void AssetHttpServer::_drop(QTcpSocket* socket) {
    // Both the timeout and the disconnected signal can call this, but only the first one finds the
    // entry, so the socket is deleted once.
    if (_connections.remove(socket))
        socket->deleteLater();
}
