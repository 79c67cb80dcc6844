/*
 * Drives the local OpenClaw gateway through detection, installation, startup and saving it as a
 * server. Each public call hands a private coroutine to _guarded, which logs any std::exception
 * and turns it into a Result error, but rethrows InstallInProgressError. The private steps share
 * _status: _detect and _start write it through _applyStatus, which emits changed, and
 * _ensureServer reads it to skip a fresh detection when the gateway was last seen running.
 * _install ends with a detection and _start polls with detections, so a successful step also
 * refreshes the status.
 */
#include "data/repository/LocalGatewayRepository.h"

#include "data/repository/ServerRepository.h"
#include "data/service/LocalGatewayService.h"
#include "data/service/OpenClawInstallerService.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcLocalGateway, "LocalGatewayRepository")

LocalGatewayStatus installedWith(const LocalGatewayServiceStatus& service) {
    // Maps a service reply to a status that always counts OpenClaw as installed; running is true
    // only for the Running state, and port and address pass through unchanged.
    return {.installed = true,
            .gatewayRunning = service.state == LocalGatewayProcessState::Running,
            .port = service.port,
            .address = service.address};
}
} // namespace

LocalGatewayRepository::LocalGatewayRepository(OpenClawInstallerService& installer, ServerRepository& servers,
                                               LocalGatewayService& gateway, Clock& clock,
                                               LocalGatewayTimings timings, QObject* parent)
    : QObject(parent), _installer(installer), _servers(servers), _gateway(gateway), _clock(clock),
      _timings(timings) {}

void LocalGatewayRepository::_applyStatus(const LocalGatewayStatus& status) {
    // Stored before the signal so that a slot reading status() on changed already sees the new
    // value.
    _status = status;
    emit changed();
}

// A second install while one runs is the caller's mistake and passes through; every other failure becomes an
// error result.
template <typename T>
QCoro::Task<Result<T>> LocalGatewayRepository::_guarded(QCoro::Task<T> step, const char* what) {
    try {
        // Awaiting the moved step runs it to completion, and its value becomes an ok Result.
        co_return Result<T>::ok(co_await std::move(step));
    } catch (const InstallInProgressError&) {
        throw;
    } catch (const std::exception& e) {
        qCWarning(lcLocalGateway) << what << "failed:" << e.what();
        // The captured exception keeps its original type and message, so the caller can still
        // inspect what failed.
        co_return Result<T>::error(std::current_exception());
    }
}

QCoro::Task<Result<LocalGatewayStatus>> LocalGatewayRepository::detectLocal() {
    // The label passed to _guarded appears only in the warning log.
    return _guarded(_detect(), "detectLocal");
}

QCoro::Task<Result<QString>> LocalGatewayRepository::installOpenClaw(OpenClawLog log) {
    return _guarded(_install(std::move(log)), "installOpenClaw");
}

QCoro::Task<Result<LocalGatewayStatus>> LocalGatewayRepository::startGateway(OpenClawLog log) {
    return _guarded(_start(std::move(log)), "startGateway");
}

QCoro::Task<Result<std::optional<ServerConfig>>> LocalGatewayRepository::ensureLocalServerAdded() {
    return _guarded(_ensureServer(), "ensureLocalServerAdded");
}

QCoro::Task<LocalGatewayStatus> LocalGatewayRepository::_detect() {
    // When OpenClaw is missing, the gateway is not queried at all, and notInstalled is published
    // before it is returned.
    if (!co_await _gateway.isOpenClawInstalled()) {
        _applyStatus(LocalGatewayStatus::notInstalled());
        co_return LocalGatewayStatus::notInstalled();
    }
    // Awaited on a line of its own: g++ 12 mishandles temporaries around a suspending co_await.
    const LocalGatewayServiceStatus service = co_await _gateway.queryGatewayStatus();
    const LocalGatewayStatus status = installedWith(service);
    _applyStatus(status);
    co_return status;
}

QCoro::Task<QString> LocalGatewayRepository::_install(OpenClawLog log) {
    log(tr("开始安装..."));
    const QString node = co_await _installer.ensureNode(log);
    // The path from ensureNode feeds the OpenClaw install, and a nonzero exit code throws before
    // any verification is run.
    const int code = co_await _installer.installOpenClaw(node, log);
    if (code != 0)
        throw AppException(tr("OpenClaw 安装失败（exit code %1）").arg(code));
    // Verification runs even after exit code 0; no version means the command finished but openclaw
    // --version did not succeed, which also throws.
    const std::optional<QString> version = co_await _installer.verifyInstall();
    if (!version) {
        log(tr("安装命令已结束，但 openclaw --version 未能成功执行。请检查上方 npm 输出中的错误或 "
            "allow-scripts 提示。"));
        throw AppException(tr("OpenClaw 安装后验证失败"));
    }
    log(QStringLiteral("OpenClaw ") + *version + tr(" 安装成功！"));
    // This detection publishes the installed status so listeners learn of it; its result is
    // discarded, and a failure here fails the whole install.
    co_await _detect();
    co_return *version;
}

QCoro::Task<LocalGatewayStatus> LocalGatewayRepository::_start(OpenClawLog log) {
    const int code = co_await _gateway.startGateway(log);
    // A nonzero exit code is not an error by itself: the status is queried, and only a gateway
    // that is not running turns the code into an error.
    if (code != 0) {
        const LocalGatewayServiceStatus service = co_await _gateway.queryGatewayStatus();
        if (service.state != LocalGatewayProcessState::Running)
            throw AppException(tr("OpenClaw 网关启动失败（exit code %1）").arg(code));
        const LocalGatewayStatus status = installedWith(service);
        _applyStatus(status);
        co_return status;
    }
    // With the default timings (120 s wait, 4 s interval), about 30 detections run, each one after
    // a sleep, so the first check comes one interval after the start.
    const auto deadline = _clock.now() + _timings.startWait;
    std::optional<LocalGatewayStatus> last;
    while (_clock.now() < deadline) {
        co_await _clock.sleep(_timings.pollInterval);
        last = co_await _detect();
        // _detect has already published this running status, so it is returned without being
        // applied again.
        if (last->gatewayRunning)
            co_return *last;
    }
    // last is empty only when the deadline has already passed before the first poll, for example
    // with a zero startWait; installedNotRunning is then assumed.
    const LocalGatewayStatus status = last.value_or(LocalGatewayStatus::installedNotRunning());
    _applyStatus(status);
    co_return status;
}

QCoro::Task<std::optional<ServerConfig>> LocalGatewayRepository::_ensureServer() {
    // The cached status is trusted only when it says running; otherwise, or before any detection,
    // a fresh detection decides.
    std::optional<LocalGatewayStatus> status = _status;
    if (!status || !status->gatewayRunning)
        status = co_await _detect();
    // No entry is made for a gateway that is down or that reports no port.
    if (!status->gatewayRunning || !status->port)
        co_return std::nullopt;
    const int port = *status->port;
    const LocalGatewayCredentials credentials = co_await _gateway.readGatewayCredentials();
    // A missing token or password is saved as an empty string.
    const QString token = credentials.hasToken() ? *credentials.token : QString();
    const QString password = credentials.hasPassword() ? *credentials.password : QString();

    const QList<ServerConfig>& servers = _servers.servers();
    // Entries are matched by the loopback host and the port only, so a gateway on a new port gets
    // a new entry and the old one stays.
    const auto local = std::find_if(servers.begin(), servers.end(), [&](const ServerConfig& server) {
        return server.host == QLatin1String(kHost) && server.port == port;
    });
    if (local != servers.end()) {
        // The matched entry keeps its id, host and port, but takes the fixed name, TLS off and the
        // current credentials; it is saved and then made default, which reloads the list from
        // storage.
        const ServerConfig refreshed = local->copyWith({.name = QString::fromUtf8(kServerName),
                                                        .token = token,
                                                        .useTLS = false,
                                                        .authMode = credentials.authMode(),
                                                        .password = password});
        _servers.updateServer(refreshed.id, refreshed);
        _servers.setDefault(refreshed.id);
        co_return refreshed;
    }
    // The id is the current epoch milliseconds written as text.
    ServerConfig added{.id = QString::number(QDateTime::currentMSecsSinceEpoch()),
                       .name = QString::fromUtf8(kServerName),
                       .host = QLatin1String(kHost),
                       .port = port,
                       .token = token,
                       .useTLS = false,
                       .isDefault = false,
                       .authMode = credentials.authMode(),
                       .password = password};
    // Although isDefault is false, addServer makes the record default, either directly on an empty
    // list or by flagging it in storage.
    _servers.addServer(added);
    co_return added;
}
