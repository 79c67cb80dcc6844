#pragma once

#include "data/service/LocalGatewayService.h"
#include "data/service/OpenClawSettings.h"

#include <QLoggingCategory>
#include <chrono>
#include <optional>

class FileSystem;
class OpenClawEnvironment;
class PortProbe;
class ProcessRunner;

// The local gateway on any platform: OpenClaw's own commands install and (re)start it, their console lines go
// to the user, and a TCP probe of the port, never the console, decides whether it is up.
class LocalGatewayServiceImpl : public LocalGatewayService {
public:
    using LogCategory = const QLoggingCategory& (*)();
    static constexpr std::chrono::seconds kProbeTimeout{1};

    LocalGatewayServiceImpl(OpenClawEnvironment& environment, FileSystem& files, ProcessRunner& processes,
                            PortProbe& ports, OpenClawSettings settings, LogCategory log);

    QCoro::Task<bool> isOpenClawInstalled() override;
    QCoro::Task<LocalGatewayServiceStatus> queryGatewayStatus() override;
    QCoro::Task<int> startGateway(OpenClawLog log) override;
    QCoro::Task<LocalGatewayCredentials> readGatewayCredentials() override;

    // The first console line of the current start that reported a known start-up failure.
    const std::optional<QString>& lastStartupFailure() const { return _lastStartupFailure; }
    void _classifyGatewayStartupLine(const QString& line);

protected:
    // "gateway install", then "gateway restart" when that succeeded; the last exit code.
    virtual QCoro::Task<int> _startGatewayProcess(QString openclaw, OpenClawLog log);
    QCoro::Task<int> _runGatewayCommand(QString openclaw, QStringList arguments, OpenClawLog log);
    QCoro::Task<bool> _isTcpPortOpen();

    OpenClawEnvironment& _environment;
    FileSystem& _files;
    ProcessRunner& _processes;
    PortProbe& _ports;
    OpenClawSettings _settings;
    LogCategory _log;

private:
    QCoro::Task<std::optional<QString>> _resolveOpenClaw();
    QCoro::Task<QString> _requireOpenClaw();
    void _reportGatewayStartFailure(int code, const OpenClawLog& log);
    QCoro::Task<std::optional<QString>> _readGatewayTokenFromCli();

    std::optional<QString> _lastStartupFailure;
};
