#pragma once

#include "data/service/impl/LocalGatewayServiceImpl.h"

// The local gateway on Linux and macOS. OpenClaw installs it as a systemd or launchd user service where one
// answers; without a service manager (containers, CI) it refuses, and the gateway is then run directly as a
// background process of its own, its output in a log file, left running like the service would be.
class PosixLocalGatewayService : public LocalGatewayServiceImpl {
public:
    PosixLocalGatewayService(OpenClawEnvironment& environment, FileSystem& files, ProcessRunner& processes,
                             PortProbe& ports, OpenClawSettings settings, QString logFolder);

    QString gatewayLogFile() const;

protected:
    QCoro::Task<int> _startGatewayProcess(QString openclaw, OpenClawLog log) override;

private:
    QString _logFolder;
};
