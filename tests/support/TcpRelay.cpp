/*
 * Relays TCP between clients on a loopback port and one target port on the same host. The server
 * listens on a port the system picks. Each accepted client is paired with a new socket to the
 * target, and lambdas copy bytes both ways, adding what clients send to one running buffer. Both
 * sockets of each pair go into a list of QPointers, so cutAll can abort the ones still alive.
 * While holding is set, new clients are refused.
 */
#include "support/TcpRelay.h"

#include <stdexcept>

TcpRelay::TcpRelay(quint16 targetPort, QObject* parent) : QObject(parent), _targetPort(targetPort) {
    // Port 0 lets the system choose a free port; port() reports the one it chose.
    if (!_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the relay cannot listen");
    connect(&_server, &QTcpServer::newConnection, this, &TcpRelay::_accept);
}

void TcpRelay::_accept() {
    while (QTcpSocket* client = _server.nextPendingConnection()) {
        // While holding, a pending connection is still taken off the queue but aborted at once.
        // The client sees its connection made and then dropped.
        if (_holding) {
            client->abort();
            client->deleteLater();
            continue;
        }
        ++_connections;
        // The target socket is a child of the client. When the client is deleted after it
        // disconnects, the target goes with it.
        auto* target = new QTcpSocket(client);
        // Bytes from the client wait in its buffer until the target is connected.
        const auto pass = [](QTcpSocket* from, QTcpSocket* to) -> QByteArray {
            // Until the target is connected this reads nothing, so the client's bytes stay in its
            // buffer. The connected signal then flushes them.
            if (to->state() != QAbstractSocket::ConnectedState)
                return {};
            const QByteArray bytes = from->readAll();
            to->write(bytes);
            return bytes;
        };
        connect(target, &QTcpSocket::connected, client, [=, this] { _fromClients += pass(client, target); });
        connect(client, &QTcpSocket::readyRead, target, [=, this] { _fromClients += pass(client, target); });
        connect(target, &QTcpSocket::readyRead, client, [=] { pass(target, client); });
        // A disconnect on either side closes the other side, so a relayed pair never stays half
        // open.
        connect(client, &QTcpSocket::disconnected, target, &QTcpSocket::disconnectFromHost);
        connect(target, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        // Each QPointer turns null once its socket is deleted, which lets cutAll skip sockets
        // already gone.
        _sockets << client << target;
        target->connectToHost(QHostAddress::LocalHost, _targetPort);
    }
}

void TcpRelay::cutAll() {
    // The list is emptied before the loop. Pairs accepted from then on start a fresh list, and
    // each pair is aborted at most once.
    for (const QPointer<QTcpSocket>& socket : std::exchange(_sockets, {}))
        if (socket)
            socket->abort();
}
