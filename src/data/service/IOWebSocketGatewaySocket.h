#pragma once

#include "util/Completion.h"

#include <QObject>
#include <QWebSocket>

#include <QCoroTask>

#include <chrono>

// One WebSocket connection to a gateway: ready when open, incoming text or binary messages, sending, closing.
class IOWebSocketGatewaySocket : public QObject {
    Q_OBJECT

public:
    // Accepts a certificate that fails system verification only when its lowercase hex SHA-256 equals the pin.
    IOWebSocketGatewaySocket(const QUrl& url, const QString& tlsFingerprint);
    ~IOWebSocketGatewaySocket() override;

    Completion<>& ready() { return _ready; }
    void send(const QString& text);
    // A larger incoming message is refused before it is read: the connection ends as a protocol error, with
    // the reason gatewayOversizedMessageReason.
    void setMaxIncomingMessageSize(quint64 bytes);
    // Closes the connection, giving up after the limit.
    QCoro::Task<void> close(std::chrono::milliseconds limit);

signals:
    void message(const QByteArray& utf8);
    // The stream ended: "closed", or the stream error's text.
    void ended(const QString& reason);

private:
    // Fails ready with the cause and reports the end, once.
    void _end();

    QWebSocket _socket;
    Completion<> _ready;
    bool _ended = false;
};
