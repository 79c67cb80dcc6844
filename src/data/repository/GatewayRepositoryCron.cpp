// Scheduled jobs of GatewayRepository: listing, run history, adding, changing, removing and running a job.
#include "data/model/GatewayCronList.h"
#include "data/model/GatewayCronRuns.h"
#include "data/repository/GatewayRepository.h"
#include "data/service/GatewayErrors.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRepository)

namespace {
Json cronListParams() {
    return Json{{"includeDisabled", true}};
}
} // namespace

QString GatewayRepository::_failureDescription(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const GatewayResponseError& e) {
        return e.message;
    } catch (const ArgumentError& e) {
        return QStringLiteral("Invalid argument (%1): %2").arg(e.name, QString::fromUtf8(e.what()));
    } catch (...) {
        return gatewayErrorText(error);
    }
}

QString GatewayRepository::_requireJobId(const QString& jobId) {
    const QString id = jobId.trimmed();
    if (id.isEmpty())
        throw ArgumentError(QStringLiteral("id"), QStringLiteral("任务 ID 不能为空"));
    return id;
}

QCoro::Task<void> GatewayRepository::_reloadCronJobs() {
    QPointer<GatewayRepository> self(this);
    const Json response = co_await requestKnown(QStringLiteral("cron.list"), cronListParams());
    if (self)
        _cronJobs = fromJson<GatewayCronList>(response).jobs;
}

QCoro::Task<bool> GatewayRepository::_runCronOperation(std::function<QCoro::Task<void>()> action) {
    return _runBusyOperation(_cronLoading, _cronError, &GatewayRepository::changed, "cron",
                             std::move(action));
}

QCoro::Task<bool> GatewayRepository::loadCronJobs() {
    return _runCronOperation([this]() -> QCoro::Task<void> { co_await _reloadCronJobs(); });
}

QCoro::Task<bool> GatewayRepository::loadCronRuns(QString jobId) {
    return _runCronOperation([this, jobId]() -> QCoro::Task<void> {
        QPointer<GatewayRepository> self(this);
        const Json params{{"id", toStd(_requireJobId(jobId))}, {"limit", 200}};
        const Json response = co_await requestKnown(QStringLiteral("cron.runs"), params);
        if (self)
            _cronRuns = fromJson<GatewayCronRuns>(response).runs;
    });
}

QCoro::Task<bool> GatewayRepository::addCronJob(Json payload) {
    return _runCronOperation([this, payload]() -> QCoro::Task<void> {
        if (!payload.is_object() || payload.empty())
            throw ArgumentError(QStringLiteral("payload"), QStringLiteral("任务参数不能为空"));
        co_await requestKnown(QStringLiteral("cron.add"), payload);
        co_await _reloadCronJobs();
    });
}

QCoro::Task<bool> GatewayRepository::updateCronJob(QString jobId, Json patch) {
    return _runCronOperation([this, jobId, patch]() -> QCoro::Task<void> {
        // An empty patch is reported before a missing id: there would be nothing to send either way.
        if (!patch.is_object() || patch.empty())
            throw ArgumentError(QStringLiteral("patch"), QStringLiteral("更新内容不能为空"));
        const Json params{{"id", toStd(_requireJobId(jobId))}, {"patch", patch}};
        co_await requestKnown(QStringLiteral("cron.update"), params);
        co_await _reloadCronJobs();
    });
}

QCoro::Task<bool> GatewayRepository::removeCronJob(QString jobId) {
    return _runCronOperation([this, jobId]() -> QCoro::Task<void> {
        QPointer<GatewayRepository> self(this);
        const QString id = _requireJobId(jobId);
        const Json params{{"id", toStd(id)}};
        co_await requestKnown(QStringLiteral("cron.remove"), params);
        if (!self)
            co_return;
        QList<GatewayCronJob> remaining = _cronJobs;
        remaining.removeIf([&](const GatewayCronJob& job) { return job.id == id; });
        _cronJobs = remaining;
    });
}

QCoro::Task<bool> GatewayRepository::runCronJob(QString jobId) {
    return _runCronOperation([this, jobId]() -> QCoro::Task<void> {
        const Json params{{"id", toStd(_requireJobId(jobId))}, {"mode", "force"}};
        co_await requestKnown(QStringLiteral("cron.run"), params);
    });
}
