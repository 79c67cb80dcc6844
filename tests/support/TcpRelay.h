#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A relay on 127.0.0.1 that passes every byte between its clients and one target address, and can cut every
// connection at once: the network going away under a client while the server on the other side carries on.
class TcpRelay : public QObject {
    Q_OBJECT

public:
    explicit TcpRelay(quint16 targetPort, QObject* parent = nullptr);

    quint16 port() const { return _server.serverPort(); }
    int connections() const { return _connections; }
    // Every byte the clients sent through, in order (a WebSocket client's frames are masked; HTTP is as sent).
    const QByteArray& fromClients() const { return _fromClients; }
    // Closes both sides of every connection relayed so far; new connections are relayed again.
    void cutAll();
    // While held, the network stays down: a new connection is closed as soon as it is made.
    void setHolding(bool holding) { _holding = holding; }

private:
    void _accept();

    quint16 _targetPort;
    QTcpServer _server;
    QList<QPointer<QTcpSocket>> _sockets;
    int _connections = 0;
    QByteArray _fromClients;
    bool _holding = false;
};
