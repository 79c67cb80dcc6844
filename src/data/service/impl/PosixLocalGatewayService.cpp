/*
 * Starts the gateway on POSIX, falling back when the shared start fails and nothing listens on the
 * gateway port: it then runs `openclaw gateway run --port <port>` as a detached process from the
 * user's home, with output in openclaw-gateway.log.
 */
#include "data/service/impl/PosixLocalGatewayService.h"

#include "data/service/OpenClawEnvironment.h"
#include "platform/FileSystem.h"
#include "platform/ProcessRunner.h"
#include <QCoreApplication>

namespace {
Q_LOGGING_CATEGORY(lcGateway, "PosixLocalGatewayService")
}

PosixLocalGatewayService::PosixLocalGatewayService(OpenClawEnvironment& environment, FileSystem& files,
                                                   ProcessRunner& processes, PortProbe& ports,
                                                   OpenClawSettings settings, QString logFolder)
    : LocalGatewayServiceImpl(environment, files, processes, ports, std::move(settings), &lcGateway),
      _logFolder(std::move(logFolder)) {}

QString PosixLocalGatewayService::gatewayLogFile() const {
    return _logFolder + QStringLiteral("/openclaw-gateway.log");
}

QCoro::Task<int> PosixLocalGatewayService::_startGatewayProcess(QString openclaw, OpenClawLog log) {
    const int code = co_await LocalGatewayServiceImpl::_startGatewayProcess(openclaw, log);
    // A failed restart while a gateway listens means one already runs: the caller finds it by its port.
    if (code == 0)
        co_return code;
    const bool alreadyRunning = co_await _isTcpPortOpen();
    if (alreadyRunning)
        co_return code;
    log(QCoreApplication::translate("PosixLocalGatewayService", "未能通过系统服务启动网关，改为在后台直接运行..."));
    // The folder is made first so the detached process's log file can be created in it.
    _files.makePath(_logFolder);
    const ProcessCommand command =
        _environment.scriptCommand(openclaw,
                                   {QStringLiteral("gateway"), QStringLiteral("run"),
                                    QStringLiteral("--port"), QString::number(_settings.gatewayPort)},
                                   _environment.openClawProcessEnvironment());
    // The pid is only reported to the user; once this fallback has started the process, the method
    // answers 0.
    const qint64 pid = _processes.startDetached(command, _environment.userHome(), gatewayLogFile());
    log(QCoreApplication::translate("PosixLocalGatewayService", "网关已在后台运行（进程 %1），日志：%2").arg(pid).arg(gatewayLogFile()));
    co_return 0;
}
