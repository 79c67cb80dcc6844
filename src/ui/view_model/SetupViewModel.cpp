/*
 * Runs the guided local setup as a small state machine: each async step clears the error, logs
 * what it does, awaits the repository and lands in a result phase. Every change of phase or log
 * emits changed(), and the status card's title, text, tone, busy flag and button label are all
 * worked out from the current phase on each read. initAsync lets overlapping callers share one
 * running detection through _initDetection. The Q_INVOKABLE wrappers start a step without awaiting
 * it and report its outcome through a signal, but only if the view model still exists when the
 * step ends. connectLocalAsync saves the local server and then loads its models, and turns each
 * failure into a LocalConnectResult.
 */
#include "ui/view_model/SetupViewModel.h"

#include "data/repository/LocalGatewayRepository.h"
#include "data/service/OpenClawModelService.h"
#include "util/DetachedTask.h"
#include "util/ExceptionText.h"

#include <QLoggingCategory>
#include <QPointer>

// Each log line is also written at debug level under this category, with "[local-setup] " in front
// of it.
Q_LOGGING_CATEGORY(lcLocalSetup, "LocalSetupViewModel")

namespace {
// Every exception text in this file comes from here, so all of them share the same fallback text.
QString failureText(const std::exception_ptr& error) {
    return exceptionText(error, QStringLiteral("Exception: unknown"));
}
} // namespace

// These are the status names that connectFinished carries. The failed case, and any value outside
// the enum, fall through to "failed".
QString localConnectStatusName(LocalConnectStatus status) {
    switch (status) {
    case LocalConnectStatus::saved:
        return QStringLiteral("saved");
    case LocalConnectStatus::gatewayOffline:
        return QStringLiteral("gatewayOffline");
    case LocalConnectStatus::failed:
        break;
    }
    return QStringLiteral("failed");
}

QString LocalConnectResult::toString() const {
    QString text = QStringLiteral("LocalConnectResult(") + localConnectStatusName(status);
    if (message)
        text += QStringLiteral(", ") + *message;
    return text + QLatin1Char(')');
}

SetupViewModel::SetupViewModel(LocalGatewayRepository& repository, OpenClawModelService& models,
                               QObject* parent)
    : QObject(parent), _repository(repository), _models(models) {}

SetupViewModel::~SetupViewModel() = default;

// The error phase, and any value outside the enum, fall through to "error".
QString SetupViewModel::phaseName() const {
    switch (_phase) {
    case LocalSetupPhase::detecting:
        return QStringLiteral("detecting");
    case LocalSetupPhase::ready:
        return QStringLiteral("ready");
    case LocalSetupPhase::needsStart:
        return QStringLiteral("needsStart");
    case LocalSetupPhase::starting:
        return QStringLiteral("starting");
    case LocalSetupPhase::needsInstall:
        return QStringLiteral("needsInstall");
    case LocalSetupPhase::installing:
        return QStringLiteral("installing");
    case LocalSetupPhase::installed:
        return QStringLiteral("installed");
    case LocalSetupPhase::error:
        break;
    }
    return QStringLiteral("error");
}

QString SetupViewModel::statusTitle() const {
    switch (_phase) {
    case LocalSetupPhase::detecting:
        return tr("正在检测环境");
    case LocalSetupPhase::ready:
        return tr("本机 OpenClaw 已就绪");
    case LocalSetupPhase::needsStart:
        return tr("需要启动 OpenClaw");
    case LocalSetupPhase::starting:
        return tr("正在启动 OpenClaw");
    case LocalSetupPhase::needsInstall:
        return tr("需要安装 OpenClaw");
    case LocalSetupPhase::installing:
        return tr("正在安装 OpenClaw");
    case LocalSetupPhase::installed:
        return tr("安装完成");
    case LocalSetupPhase::error:
        break;
    }
    return tr("处理失败");
}

QString SetupViewModel::statusText() const {
    switch (_phase) {
    case LocalSetupPhase::detecting:
        return tr("检查本机是否已安装并运行 OpenClaw。");
    case LocalSetupPhase::ready:
        // The port falls back to 18789 when none is known. For example, the gateway may be running
        // but the probe reported no port.
        return tr("检测到网关端口 %1，可以直接开始使用。").arg(_gatewayPort.value_or(18789));
    case LocalSetupPhase::needsStart:
        return tr("已安装 OpenClaw，但本机网关暂未运行。");
    case LocalSetupPhase::starting:
        return tr("启动完成后会自动连接。");
    case LocalSetupPhase::needsInstall:
        return tr("将使用国内镜像自动安装 Node.js 与 OpenClaw。");
    case LocalSetupPhase::installing:
        return tr("安装过程可能需要几分钟，请保持网络连接。");
    case LocalSetupPhase::installed:
        // The text reads with an empty version if none has been recorded.
        return QStringLiteral("OpenClaw ") + _installedVersion.value_or(QString()) +
               tr(" 已安装，接下来会检测网关。");
    case LocalSetupPhase::error:
        break;
    }
    // The error phase shows the message left by the step that failed, or a general retry hint when
    // no message was set.
    return _errorMessage.value_or(tr("请重试，或检查网络与本机权限。"));
}

// The default case covers detecting, starting, needsInstall and installing.
QString SetupViewModel::statusTone() const {
    switch (_phase) {
    case LocalSetupPhase::ready:
    case LocalSetupPhase::installed:
        return QStringLiteral("success");
    case LocalSetupPhase::needsStart:
        return QStringLiteral("warning");
    case LocalSetupPhase::error:
        return QStringLiteral("danger");
    default:
        return QStringLiteral("primary");
    }
}

// These are the same three phases for which actionLabel returns an empty label, so the button is
// hidden exactly while busy is true.
bool SetupViewModel::busy() const {
    return _phase == LocalSetupPhase::detecting || _phase == LocalSetupPhase::starting ||
           _phase == LocalSetupPhase::installing;
}

QString SetupViewModel::actionLabel() const {
    switch (_phase) {
    case LocalSetupPhase::ready:
        return tr("开始使用");
    case LocalSetupPhase::needsStart:
        return tr("启动 OpenClaw");
    case LocalSetupPhase::needsInstall:
        return tr("自动安装");
    case LocalSetupPhase::installed:
        return tr("继续检测");
    case LocalSetupPhase::error:
        return tr("重试");
    default:
        return {};
    }
}

// The repository's progress callbacks also come through here, so each output line refreshes
// outputLogs and visibleLogs as it arrives.
void SetupViewModel::_addLog(const QString& line) {
    _log << line;
    qCDebug(lcLocalSetup).noquote() << "[local-setup] " + line;
    emit changed();
}

// detectAsync and installAsync assign _phase directly instead. They rely on the _addLog that
// follows to emit changed for both updates.
void SetupViewModel::_setPhase(LocalSetupPhase phase) {
    _phase = phase;
    emit changed();
}

// A second caller arriving while a detection is running awaits that same completion instead of
// starting a new detection.
QCoro::Task<void> SetupViewModel::initAsync() {
    if (_initDetection) {
        co_await *_initDetection;
        co_return;
    }
    Completion<> running;
    _initDetection = running;
    try {
        co_await detectAsync();
        // The completion is cleared before it is completed or failed. A later call, made after
        // this detection has ended, therefore starts a new one instead of awaiting a finished one.
        _initDetection.reset();
        running.complete();
    } catch (...) {
        _initDetection.reset();
        // The exception is handed to the shared completion and is also rethrown to this caller.
        running.fail(std::current_exception());
        throw;
    }
}

QCoro::Task<void> SetupViewModel::detectAsync() {
    _phase = LocalSetupPhase::detecting;
    _errorMessage.reset();
    // The log is cleared only here, so it holds the lines written since the last detection.
    _log.clear();
    _addLog(tr("正在检测本机 OpenClaw..."));
    // A repository error becomes the error phase with its text. An exception thrown by detectLocal
    // is not caught and propagates to the caller.
    const Result<LocalGatewayStatus> result = co_await _repository.detectLocal();
    if (result.isError()) {
        _errorMessage = result.errorText();
        _setPhase(LocalSetupPhase::error);
        co_return;
    }
    const LocalGatewayStatus& status = result.value();
    // The port is cleared when the gateway is not running, so the ready text never shows a port
    // left over from an earlier run.
    _gatewayPort = status.gatewayRunning ? status.port : std::nullopt;
    // A running gateway wins over the installed flag: running but not installed still gives ready.
    if (status.gatewayRunning) {
        _addLog(tr("已检测到本机网关（端口 %1）").arg(_gatewayPort.value_or(18789)));
        _setPhase(LocalSetupPhase::ready);
    } else if (status.installed) {
        _addLog(tr("已安装 OpenClaw，但网关未运行"));
        _setPhase(LocalSetupPhase::needsStart);
    } else {
        _addLog(tr("未检测到 OpenClaw，需要安装"));
        _setPhase(LocalSetupPhase::needsInstall);
    }
}

QCoro::Task<bool> SetupViewModel::installAsync() {
    _phase = LocalSetupPhase::installing;
    _errorMessage.reset();
    _addLog(tr("开始安装 OpenClaw..."));
    // The log is not cleared here, so the installer's lines follow the detection lines.
    const Result<QString> result =
        co_await _repository.installOpenClaw([this](const QString& line) { _addLog(line); });
    if (result.isError()) {
        _errorMessage = result.errorText();
        _setPhase(LocalSetupPhase::error);
        co_return false;
    }
    // The version is kept for the text of the installed phase.
    _installedVersion = result.value();
    _addLog(QStringLiteral("OpenClaw ") + result.value() + tr(" 安装完成"));
    _setPhase(LocalSetupPhase::installed);
    co_return true;
}

QCoro::Task<bool> SetupViewModel::startGatewayAsync() {
    _errorMessage.reset();
    _setPhase(LocalSetupPhase::starting);
    const Result<LocalGatewayStatus> result =
        co_await _repository.startGateway([this](const QString& line) { _addLog(line); });
    if (result.isError()) {
        _errorMessage = result.errorText();
        _setPhase(LocalSetupPhase::error);
        co_return false;
    }
    // The port is recorded even when the gateway then turns out not to be running.
    _gatewayPort = result.value().port;
    // A start call that returns without an error but leaves the gateway down still counts as a
    // failure and returns false.
    if (!result.value().gatewayRunning) {
        _errorMessage = tr("网关启动后仍无法连接，请稍后重试");
        _setPhase(LocalSetupPhase::error);
        co_return false;
    }
    _addLog(tr("OpenClaw 网关已启动（端口 %1）").arg(_gatewayPort.value_or(18789)));
    _setPhase(LocalSetupPhase::ready);
    co_return true;
}

QCoro::Task<LocalConnectResult> SetupViewModel::connectLocalAsync() {
    _errorMessage.reset();
    // The result is wrapped in an optional so it can be declared outside the try, assigned inside
    // it and read after it.
    std::optional<Result<std::optional<ServerConfig>>> added;
    try {
        added = co_await _repository.ensureLocalServerAdded();
    } catch (...) {
        // Exceptions from saving the server become a failed result rather than propagating.
        co_return _failed(tr("添加本机服务器失败：") + failureText(std::current_exception()));
    }
    if (added->isError())
        co_return _failed(added->errorText());
    // A successful call that returns no server means the gateway is offline. The phase goes back
    // to needsStart rather than error, so the start button is offered again.
    if (!added->value()) {
        const QString message = _describeGatewayOffline();
        _errorMessage = message;
        _setPhase(LocalSetupPhase::needsStart);
        co_return LocalConnectResult{LocalConnectStatus::gatewayOffline, false, message};
    }
    const ServerConfig& server = *added->value();
    _addLog(tr("已添加本机网关: ") + server.name + QStringLiteral(" (") +
            server.displayAddress() + QLatin1Char(')'));
    QList<OpenClawModel> models;
    try {
        models = co_await _models.loadModels();
    } catch (...) {
        // By this point the server is already saved, but a failure to load the models is still
        // reported as failed.
        co_return _failed(tr("已保存本机网关，但读取模型配置失败：") +
                          failureText(std::current_exception()));
    }
    _addLog(models.isEmpty() ? tr("未检测到已配置模型，需要完成模型配置")
                             : tr("检测到已配置模型 %1 个").arg(models.size()));
    _setPhase(LocalSetupPhase::ready);
    // hasModels is true only when at least one model was found. A saved result carries no message.
    co_return LocalConnectResult{LocalConnectStatus::saved, !models.isEmpty(), std::nullopt};
}

// The same message goes both to errorMessage, for the status card, and into the returned result,
// for the caller.
LocalConnectResult SetupViewModel::_failed(const QString& message) {
    _errorMessage = message;
    _setPhase(LocalSetupPhase::error);
    return {LocalConnectStatus::failed, false, message};
}

// This reads the repository's last stored detection status and does not probe again. It covers
// three cases: no status yet, OpenClaw installed with or without a port found, and not installed.
QString SetupViewModel::_describeGatewayOffline() const {
    const std::optional<LocalGatewayStatus>& status = _repository.status();
    if (!status)
        return tr("本机网关未在线（尚无检测结果），请先启动网关再连接");
    if (status->installed)
        return tr("本机网关未在线：已安装 OpenClaw，端口探测结果：") +
               (status->port ? QString::number(*status->port) : tr("未发现在监听的网关端口"));
    return tr("本机网关未在线：未检测到 OpenClaw CLI（openclaw --version 执行失败）");
}

// The view model lives as long as the app, but a step may still be running when it goes at shutdown: every
// report checks that it is there.
void SetupViewModel::init() {
    // init goes through initAsync, so repeated calls share one detection.
    runDetached(initAsync(), lcLocalSetup(), "detection");
}

// Unlike init, this always starts a new detection of its own.
void SetupViewModel::detectAfterInstall() {
    runDetached(detectAfterInstallAsync(), lcLocalSetup(), "detection");
}

// The QPointer argument makes installFinished fire only if the view model outlived the install.
void SetupViewModel::install() {
    runDetached(
        [](QPointer<SetupViewModel> self) -> QCoro::Task<void> {
            const bool ok = co_await self->installAsync();
            if (self)
                emit self->installFinished(ok);
        }(this),
        lcLocalSetup(), "installation");
}

void SetupViewModel::startGateway() {
    runDetached(
        [](QPointer<SetupViewModel> self) -> QCoro::Task<void> {
            const bool ok = co_await self->startGatewayAsync();
            if (self)
                emit self->startFinished(ok);
        }(this),
        lcLocalSetup(), "gateway start");
}

// connectFinished carries the status name, hasModels and the message (or an empty string).
// Exceptions that escape connectLocalAsync are caught here and reported through connectFailed as
// text.
void SetupViewModel::connectLocal() {
    [](QPointer<SetupViewModel> self) -> QCoro::Task<void> {
        try {
            const LocalConnectResult result = co_await self->connectLocalAsync();
            if (self)
                emit self->connectFinished(localConnectStatusName(result.status), result.hasModels,
                                           result.message.value_or(QString()));
        } catch (...) {
            const QString text = failureText(std::current_exception());
            if (self)
                emit self->connectFailed(text);
        }
    }(this);
}
