#include "platform/PortProbe.h"

#include "util/Completion.h"

#include <QTcpSocket>
#include <QTimer>

// QCoro's connectToHost with a time-out waits for "connected" alone, so a refused connection took the whole
// time-out; here the first of connected, error and time-out answers.
QCoro::Task<bool> TcpPortProbe::isTcpPortOpen(QString host, int port, std::chrono::milliseconds timeout) {
    QTcpSocket socket;
    QTimer timer;
    timer.setSingleShot(true);
    Completion<bool> answered;
    QObject::connect(&socket, &QTcpSocket::connected, [answered]() mutable { answered.complete(true); });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [answered]() mutable { answered.complete(false); });
    QObject::connect(&timer, &QTimer::timeout, [answered]() mutable { answered.complete(false); });
    timer.start(timeout);
    socket.connectToHost(host, quint16(port));
    const bool connected = co_await answered;
    socket.abort();
    co_return connected;
}
