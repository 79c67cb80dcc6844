#pragma once

#include "data/model/LocalGatewayStatus.h"
#include "data/model/ServerConfig.h"
#include "data/service/OpenClawLog.h"
#include "util/Result.h"

#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <optional>

class Clock;
class LocalGatewayService;
class OpenClawInstallerService;
class ServerRepository;

// How long a started gateway is waited for, and how often its port is looked at meanwhile. A cold first start
// (a fresh workspace, plugins loading) was seen to take 17 to 60 s here, so the wait leaves room beyond that.
struct LocalGatewayTimings {
    std::chrono::milliseconds startWait{120'000};
    std::chrono::milliseconds pollInterval{4'000};
};

// The app-wide model of the OpenClaw gateway on this machine: detect it, install OpenClaw, start the gateway
// and wait for its port, and save it as the selected server. Failures of the steps come back as Result
// errors, whose text the setup screen shows; `changed` follows every new status.
class LocalGatewayRepository : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kServerName = "本机网关";
    static constexpr const char* kHost = "127.0.0.1";

    LocalGatewayRepository(OpenClawInstallerService& installer, ServerRepository& servers,
                           LocalGatewayService& gateway, Clock& clock, LocalGatewayTimings timings = {},
                           QObject* parent = nullptr);

    // The last status applied; none before the first detection.
    const std::optional<LocalGatewayStatus>& status() const { return _status; }

    QCoro::Task<Result<LocalGatewayStatus>> detectLocal();
    // The installed OpenClaw version.
    QCoro::Task<Result<QString>> installOpenClaw(OpenClawLog log);
    // The status after the start, which may still say not running when the gateway did not come up in time.
    QCoro::Task<Result<LocalGatewayStatus>> startGateway(OpenClawLog log);
    // The saved, selected and default entry of the local gateway, added or refreshed with the credentials of
    // OpenClaw's configuration; none when the gateway is not running.
    QCoro::Task<Result<std::optional<ServerConfig>>> ensureLocalServerAdded();

signals:
    void changed();

private:
    template <typename T> QCoro::Task<Result<T>> _guarded(QCoro::Task<T> step, const char* what);
    QCoro::Task<LocalGatewayStatus> _detect();
    QCoro::Task<QString> _install(OpenClawLog log);
    QCoro::Task<LocalGatewayStatus> _start(OpenClawLog log);
    QCoro::Task<std::optional<ServerConfig>> _ensureServer();
    void _applyStatus(const LocalGatewayStatus& status);

    OpenClawInstallerService& _installer;
    ServerRepository& _servers;
    LocalGatewayService& _gateway;
    Clock& _clock;
    LocalGatewayTimings _timings;
    std::optional<LocalGatewayStatus> _status;
};
