#include "platform/PortProbe.h"

#include <QCoroAbstractSocket>
#include <QTcpSocket>

QCoro::Task<bool> TcpPortProbe::isTcpPortOpen(QString host, int port, std::chrono::milliseconds timeout) {
    QTcpSocket socket;
    const bool connected = co_await qCoro(socket).connectToHost(host, quint16(port), QIODevice::ReadWrite,
                                                                QAbstractSocket::AnyIPProtocol, timeout);
    socket.abort();
    co_return connected;
}
