#include "platform/PortProbe.h"

#include "util/Completion.h"

#include <QTcpSocket>
#include <QTimer>

// QCoro's connectToHost with a time-out resumes its waiter a second time when the time-out passes after a
// refused connection, long after the waiter is gone; here the first of connected, error and time-out answers,
// once.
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
