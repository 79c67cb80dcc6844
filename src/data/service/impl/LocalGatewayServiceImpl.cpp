/*
 * Locates the gateway's command-line program and runs it through ProcessRunner for version checks,
 * install and restart. It reads the gateway's credentials from the config file or, when that file
 * is missing, from the program itself. Status comes only from a TCP probe of the configured port
 * on the loopback address. During a start, every console line goes to the debug log and the
 * caller's log and is then classified. The first known failure line is kept in
 * _lastStartupFailure, which startGateway clears first and reports only after the commands end
 * with a non-zero code.
 */
#include "data/service/impl/LocalGatewayServiceImpl.h"

#include "data/service/OpenClawConfigFile.h"
#include "data/service/OpenClawEnvironment.h"
#include "platform/FileSystem.h"
#include "platform/PortProbe.h"
#include "platform/ProcessRunner.h"
#include "util/Result.h"

#include <QRegularExpression>
#include <QCoreApplication>

namespace {
// A missing object, a non-object, an absent key and a JSON null all count as no member. Chained
// lookups such as gateway, then auth, therefore need no checks in between.
const Json* memberOf(const Json* object, const char* key) {
    if (!object || !object->is_object())
        return nullptr;
    const auto it = object->find(key);
    return it == object->end() || it->is_null() ? nullptr : &*it;
}
} // namespace

LocalGatewayServiceImpl::LocalGatewayServiceImpl(OpenClawEnvironment& environment, FileSystem& files,
                                                 ProcessRunner& processes, PortProbe& ports,
                                                 OpenClawSettings settings, LogCategory log)
    : _environment(environment), _files(files), _processes(processes), _ports(ports),
      _settings(std::move(settings)), _log(log) {}

QCoro::Task<std::optional<QString>> LocalGatewayServiceImpl::_resolveOpenClaw() {
    // The configured executable comes before the one in the node command folder, and findOpenClaw
    // receives them in this order.
    const QStringList candidates{
        _environment.openClawExecutable(),
        _environment.joinPath(_environment.nodeCommandFolder(), _environment.openClawProgramName())};
    co_return co_await _environment.findOpenClaw(candidates);
}

QCoro::Task<QString> LocalGatewayServiceImpl::_requireOpenClaw() {
    const std::optional<QString> openclaw = co_await _resolveOpenClaw();
    if (!openclaw)
        throw AppException(QCoreApplication::translate("LocalGatewayServiceImpl", "未找到可执行的 ") + _environment.openClawProgramName());
    co_return *openclaw;
}

QCoro::Task<bool> LocalGatewayServiceImpl::isOpenClawInstalled() {
    try {
        const std::optional<QString> openclaw = co_await _resolveOpenClaw();
        if (!openclaw)
            co_return false;
        ProcessCommand command = _environment.scriptCommand(*openclaw, {QStringLiteral("--version")},
                                                            _environment.openClawProcessEnvironment());
        const ProcessOutput output = co_await _processes.run(std::move(command));
        // Both a zero exit and some printed text are required; a program that exits 0 silently
        // counts as not installed.
        co_return output.exitCode == 0 && !output.standardOutput.trimmed().isEmpty();
    } catch (const std::exception& e) {
        qCWarning(_log) << "isOpenClawInstalled error:" << e.what();
    }
    co_return false;
}

// The arguments are locals and the answer is awaited on a line of its own: g++ 12 mishandles temporaries
// around a co_await that suspends (the probe's waiter was resumed in freed memory).
QCoro::Task<bool> LocalGatewayServiceImpl::_isTcpPortOpen() {
    const QString host = QStringLiteral("127.0.0.1");
    const std::chrono::milliseconds timeout = kProbeTimeout;
    const bool open = co_await _ports.isTcpPortOpen(host, _settings.gatewayPort, timeout);
    co_return open;
}

QCoro::Task<LocalGatewayServiceStatus> LocalGatewayServiceImpl::queryGatewayStatus() {
    const bool open = co_await _isTcpPortOpen();
    // A port that accepts a connection is taken as a running gateway; what listens there is not
    // checked.
    if (open)
        co_return LocalGatewayServiceStatus::running(_settings.gatewayPort);
    co_return LocalGatewayServiceStatus::stopped();
}

QCoro::Task<int> LocalGatewayServiceImpl::startGateway(OpenClawLog log) {
    try {
        log(QCoreApplication::translate("LocalGatewayServiceImpl", "正在启动 OpenClaw 网关..."));
        // Cleared before anything can fail, so a failure line from an earlier start is never
        // reported for this one.
        _lastStartupFailure.reset();
        // The LAN token is ensured before the program is looked up. An exception from either is
        // logged below and rethrown to the caller.
        co_await _environment.ensureGatewayTokenForLan();
        const QString openclaw = co_await _requireOpenClaw();
        // Reported once the whole start is over: a platform may still bring the gateway up another way after
        // the service commands failed, and a failure line before its success would mislead.
        const int code = co_await _startGatewayProcess(openclaw, log);
        // A non-zero exit code is not thrown; it is described in the caller's log and returned
        // unchanged.
        if (code != 0)
            _reportGatewayStartFailure(code, log);
        co_return code;
    } catch (const std::exception& e) {
        qCWarning(_log) << "startGateway error:" << e.what();
        throw;
    }
}

QCoro::Task<int> LocalGatewayServiceImpl::_startGatewayProcess(QString openclaw, OpenClawLog log) {
    const QStringList install{QStringLiteral("gateway"), QStringLiteral("install")};
    const int code = co_await _runGatewayCommand(openclaw, install, log);
    // A failed install skips the restart, and its exit code becomes the result.
    if (code != 0)
        co_return code;
    const QStringList restart{QStringLiteral("gateway"), QStringLiteral("restart")};
    co_return co_await _runGatewayCommand(openclaw, restart, log);
}

QCoro::Task<int> LocalGatewayServiceImpl::_runGatewayCommand(QString openclaw, QStringList arguments,
                                                             OpenClawLog log) {
    const ProcessCommand command =
        _environment.scriptCommand(openclaw, arguments, _environment.openClawProcessEnvironment());
    // The handler captures this, so the service must outlive the streamed process. Each line goes
    // to the debug log tagged by its channel, then to the caller, then to classification.
    const ProcessRunner::LineHandler onLine = [this, log](OutputChannel channel, const QString& line) {
        qCDebug(_log).noquote() << (channel == OutputChannel::Standard ? "[gateway:start]"
                                                                       : "[gateway:start:err]")
                                << line;
        log(line);
        _classifyGatewayStartupLine(line);
    };
    co_return co_await _processes.stream(command, onLine);
}

void LocalGatewayServiceImpl::_classifyGatewayStartupLine(const QString& line) {
    // Static, so the pattern is compiled once; matching ignores case.
    static const QRegularExpression failure(
        QStringLiteral(
            "refusing to report the gateway ready|Gateway restart timed out after|No verified gateway "
            "process is listening|multiple gateway processes are listening|is not a verified gateway "
            "process|already listening on|EADDRINUSE"),
        QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return;
    // Only the first matching line is kept. If an "EADDRINUSE" line is followed by a
    // restart-timeout line, the EADDRINUSE line is the one reported.
    if (trimmed.contains(failure)) {
        if (!_lastStartupFailure)
            _lastStartupFailure = trimmed;
    } else if (trimmed.contains(QLatin1String("gateway ready"), Qt::CaseInsensitive)) {
        // A ready line is only logged; whether the gateway is up is decided by the port probe.
        qCDebug(_log) << "gateway reported ready through console output";
    }
}

void LocalGatewayServiceImpl::_reportGatewayStartFailure(int code, const OpenClawLog& log) {
    // The kept line is appended to the localized failure prefix. Without one, only the exit code
    // is given.
    if (_lastStartupFailure)
        log(QCoreApplication::translate("LocalGatewayServiceImpl", "网关启动失败：") + *_lastStartupFailure);
    else
        log(QCoreApplication::translate("LocalGatewayServiceImpl", "网关启动失败（exit code %1），CLI 输出中未识别到具体原因").arg(code));
}

QCoro::Task<LocalGatewayCredentials> LocalGatewayServiceImpl::readGatewayCredentials() {
    const QString path = _environment.configFilePath();
    // Without the config file, the program's config get is the only source, and it yields only the
    // token.
    if (!_files.exists(path)) {
        const std::optional<QString> token = co_await _readGatewayTokenFromCli();
        if (!token)
            throw AppException(QCoreApplication::translate("LocalGatewayServiceImpl", "未找到 OpenClaw 配置文件，且无法读取 gateway token: ") + path);
        qCInfo(_log) << "Read gateway token through OpenClaw CLI";
        co_return LocalGatewayCredentials{.token = token};
    }
    const Json document = OpenClawConfigFile(_files, path).read();
    const Json* gateway = memberOf(&document, "gateway");
    const Json* auth = memberOf(gateway, "auth");
    // Each credential is read from gateway.auth, and gateway itself is consulted only when the
    // auth key is absent or null. For example, {gateway:{token:"a",auth:{password:"b"}}} yields
    // token "a" and password "b".
    const auto credential = [&](const char* key) {
        const Json* value = memberOf(auth, key);
        return OpenClawConfigFile::nonEmptyString(value ? value : memberOf(gateway, key));
    };
    const LocalGatewayCredentials credentials{.token = credential("token"),
                                              .password = credential("password")};
    // Either credential alone is enough; the call throws only when both are missing.
    if (!credentials.hasAny())
        throw AppException(QCoreApplication::translate("LocalGatewayServiceImpl", "OpenClaw 配置中未找到 gateway token/password"));
    // Only the lengths of the secrets are logged, never their values.
    qCInfo(_log) << "Read gateway credentials, mode" << credentials.authMode() << "token length"
                 << credentials.token.value_or(QString()).size() << "password length"
                 << credentials.password.value_or(QString()).size();
    co_return credentials;
}

QCoro::Task<std::optional<QString>> LocalGatewayServiceImpl::_readGatewayTokenFromCli() {
    try {
        const QString openclaw = co_await _requireOpenClaw();
        ProcessCommand command = _environment.scriptCommand(
            openclaw, {QStringLiteral("config"), QStringLiteral("get"), QStringLiteral("gateway.auth.token")},
            _environment.openClawProcessEnvironment());
        const ProcessOutput output = co_await _processes.run(std::move(command));
        if (output.exitCode != 0)
            co_return std::nullopt;
        // The printed output is wrapped untrimmed as a JSON string value, so it goes through the
        // same nonEmptyString check as the file's values.
        const Json text = output.standardOutput.toStdString();
        co_return OpenClawConfigFile::nonEmptyString(&text);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}
