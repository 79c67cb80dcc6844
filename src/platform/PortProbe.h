#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>

// Whether something accepts TCP connections on a port.
class PortProbe {
public:
    virtual ~PortProbe() = default;
    // Opens a connection and closes it at once; false on any failure or when the time-out passes first.
    virtual QCoro::Task<bool> isTcpPortOpen(QString host, int port, std::chrono::milliseconds timeout) = 0;
};

// PortProbe over QTcpSocket.
class TcpPortProbe : public PortProbe {
public:
    QCoro::Task<bool> isTcpPortOpen(QString host, int port, std::chrono::milliseconds timeout) override;
};
