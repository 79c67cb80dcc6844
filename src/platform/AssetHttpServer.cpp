#include "platform/AssetHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMimeDatabase>
#include <QUrl>

namespace {
// The file below root that a request path names, or an empty text when it leaves the folder or names none.
QString fileFor(const QString& root, const QString& requestPath) {
    QString path = QDir::cleanPath(QStringLiteral("/") + requestPath);
    if (path.startsWith(QLatin1String("/..")))
        return {};
    QString file = root + path;
    if (QFileInfo(file).isDir())
        file = QDir::cleanPath(file + QStringLiteral("/index.html"));
    return QFileInfo(file).isFile() ? file : QString();
}

QByteArray mimeTypeOf(const QString& file) {
    return QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toLatin1();
}
} // namespace

AssetHttpServer::AssetHttpServer(const QString& root, QObject* parent)
    : QObject(parent), _root(QDir::cleanPath(root)) {}

AssetHttpServer::~AssetHttpServer() = default;

quint16 AssetHttpServer::listen(quint16 preferredPort) {
    if (_server)
        return _port;
    _server = std::make_unique<QHttpServer>();
    _server->setMissingHandler(
        [root = _root](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            const QString file = request.method() == QHttpServerRequest::Method::Get
                                     ? fileFor(root, request.url().path(QUrl::FullyDecoded))
                                     : QString();
            QFile f(file);
            if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) {
                responder.write(QHttpServerResponder::StatusCode::NotFound);
                return;
            }
            responder.write(f.readAll(), mimeTypeOf(file));
        });
    _port = _server->listen(QHostAddress::LocalHost, preferredPort);
    if (_port == 0)
        _port = _server->listen(QHostAddress::LocalHost, 0);
    if (_port == 0)
        _server.reset();
    return _port;
}

void AssetHttpServer::close() {
    _server.reset();
    _port = 0;
}
