/*
 * Wraps a QWebSocket so that its signals become one ready completion, a message signal carrying
 * bytes, and a single ended report. The constructor wires every handler and opens the connection
 * at once. Both error and disconnected fail ready and report an end, and both may fire for one
 * connection, so the _ended flag lets only the first emit ended. The destructor cuts that wiring
 * before aborting, so the abort reports nothing outward.
 */
#include "data/service/IOWebSocketGatewaySocket.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QSslCertificate>
#include <QSslError>
#include <QTimer>
#include <stdexcept>

IOWebSocketGatewaySocket::IOWebSocketGatewaySocket(const QUrl& url, const QString& tlsFingerprint)
    // No origin: the gateway treats a connection that names one as a browser and then wants manual approval.
    : _socket(QString(), QWebSocketProtocol::VersionLatest) {
    const QString pin = tlsFingerprint.trimmed();
    if (!pin.isEmpty() && url.scheme() == QLatin1String("wss")) {
        // Only a wss address with a non-blank pin gets this handler; without it, certificate
        // errors are never ignored and the TLS handshake fails.
        connect(&_socket, &QWebSocket::sslErrors, this, [this, pin](const QList<QSslError>&) {
            const QSslCertificate cert = _socket.sslConfiguration().peerCertificate();
            const QString digest = QString::fromLatin1(
                QCryptographicHash::hash(cert.toDer(), QCryptographicHash::Sha256).toHex());
            // The digest is lowercase hex, so the pin only matches in that form, and a missing
            // peer certificate never passes.
            if (!cert.isNull() && digest == pin)
                _socket.ignoreSslErrors();
        });
    }
    connect(&_socket, &QWebSocket::connected, this, [this] { _ready.complete(); });
    // Text frames are handed on as UTF-8 bytes, so listeners get one type for both kinds of frame.
    connect(&_socket, &QWebSocket::textMessageReceived, this,
            [this](const QString& text) { emit message(text.toUtf8()); });
    connect(&_socket, &QWebSocket::binaryMessageReceived, this,
            [this](const QByteArray& data) { emit message(data); });
    connect(&_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) {
                const QString text = _socket.errorString();
                _ready.fail(std::runtime_error(text.toStdString()));
                if (!_ended) {
                    _ended = true;
                    emit ended(text);
                }
            });
    connect(&_socket, &QWebSocket::disconnected, this, [this] {
        _ready.fail(std::runtime_error("closed"));
        if (!_ended) {
            _ended = true;
            emit ended(QStringLiteral("closed"));
        }
    });
    _socket.open(url);
}

IOWebSocketGatewaySocket::~IOWebSocketGatewaySocket() {
    // Nobody listens any more: a dying socket must not report into a session that has moved on.
    _socket.disconnect(this);
    _socket.abort();
}

void IOWebSocketGatewaySocket::send(const QString& text) {
    if (_socket.state() != QAbstractSocket::ConnectedState)
        throw std::runtime_error("socket is not open");
    _socket.sendTextMessage(text);
}

QCoro::Task<void> IOWebSocketGatewaySocket::close(std::chrono::milliseconds limit) {
    // An already closed socket returns at once; close() may leave it still closing, so the wait
    // for disconnected is bounded by the limit.
    if (_socket.state() == QAbstractSocket::UnconnectedState)
        co_return;
    _socket.close();
    if (_socket.state() != QAbstractSocket::UnconnectedState)
        co_await qCoro(&_socket, &QWebSocket::disconnected, limit);
}
