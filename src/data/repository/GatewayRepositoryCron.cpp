// Scheduled jobs of GatewayRepository: listing, run history, adding, changing, removing and running a job.
#include "data/model/GatewayCronList.h"
#include "data/model/GatewayCronRuns.h"
#include "data/repository/GatewayRepository.h"
#include "data/service/GatewayErrors.h"
#include "util/LenientJson.h"

#include <QLoggingCategory>
#include <QCoreApplication>

// Keeps the gateway's scheduled jobs in _cronJobs, and the run history of one job in _cronRuns
// beside that job's id in _cronRunsJobId. Each public call does its work inside _runCronOperation,
// so all of them share one loading flag, one error slot and the changed signal. Adding and
// updating read the whole list again, while removing edits it locally. Gateway cron events reach
// _handleCronEvent, which replaces a listed job's card and rereads the open history when a run
// finishes. After each await, a QPointer check stops writes into a repository destroyed meanwhile.
Q_DECLARE_LOGGING_CATEGORY(lcRepository)

namespace {
Json cronListParams() {
    // Disabled jobs are listed too, so the list holds every job whether or not it is switched on.
    return Json{{"includeDisabled", true}};
}

Json cronRunsParams(const QString& jobId) {
    // Asks for at most 200 runs of the one job; callers pass an id that is already trimmed.
    return Json{{"id", toStd(jobId)}, {"limit", 200}};
}
} // namespace

// Turns a stored failure into text by rethrowing it and catching by type: a gateway answer gives
// its own message, an ArgumentError its argument name and text, and anything else goes to
// gatewayErrorText. error must hold an exception, because rethrowing an empty exception_ptr is
// undefined.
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

// Example: " job-1 " comes back as "job-1"; an empty or all-blank id throws an ArgumentError named
// "id".
QString GatewayRepository::_requireJobId(const QString& jobId) {
    const QString id = jobId.trimmed();
    if (id.isEmpty())
        throw ArgumentError(QStringLiteral("id"), QCoreApplication::translate("GatewayRepositoryCron", "任务 ID 不能为空"));
    return id;
}

QCoro::Task<void> GatewayRepository::_reloadCronJobs() {
    QPointer<GatewayRepository> self(this);
    // A failed request throws out of this coroutine. Only a successful answer replaces _cronJobs,
    // and only while the repository still exists.
    const Json response = co_await requestKnown(QStringLiteral("cron.list"), cronListParams());
    if (self)
        _cronJobs = fromJson<GatewayCronList>(response).jobs;
}

// Every cron call passes the same _cronLoading flag, _cronError slot, changed signal and "cron"
// label to _runBusyOperation, and gets its bool back unchanged.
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
        // Validated inside the action, so a blank id throws within the busy operation rather than
        // out of loadCronRuns itself.
        const QString id = _requireJobId(jobId);
        const Json response = co_await requestKnown(QStringLiteral("cron.runs"), cronRunsParams(id));
        if (!self)
            co_return;
        // The runs and the id they belong to are set together, because _handleCronEvent and
        // _refreshCronRuns compare against _cronRunsJobId to know which history is open.
        _cronRuns = fromJson<GatewayCronRuns>(response).runs;
        _cronRunsJobId = id;
    });
}

void GatewayRepository::_handleCronEvent(const Json& payload) {
    // An event with a missing or blank jobId is ignored.
    const QString jobId = LenientJson::stringAt(payload, "jobId").value_or(QString()).trimmed();
    if (jobId.isEmpty())
        return;
    // The card of a listed job follows what happens to it: a run starting or ending, a change made elsewhere.
    if (const Json& job = LenientJson::member(payload, "job"); job.is_object())
        for (GatewayCronJob& listed : _cronJobs)
            if (listed.id == jobId) {
                listed = fromJson<GatewayCronJob>(job);
                // The id from the event is kept, so the card still matches later events even when
                // the job object carries no id or a different one.
                listed.id = jobId;
                emit changed();
                break;
            }
    // A run that ended is in the job's run history from now on.
    if (LenientJson::stringAt(payload, "action") == QLatin1String("finished") && jobId == _cronRunsJobId)
        _refreshCronRuns(jobId);
}

// _handleCronEvent does not await this task, so failures are caught and logged here instead of
// reaching a caller.
QCoro::Task<void> GatewayRepository::_refreshCronRuns(QString jobId) {
    QPointer<GatewayRepository> self(this);
    try {
        const Json response = co_await requestKnown(QStringLiteral("cron.runs"), cronRunsParams(jobId));
        // Dropped when another job's history was opened meanwhile.
        if (!self || jobId != _cronRunsJobId)
            co_return;
        _cronRuns = fromJson<GatewayCronRuns>(response).runs;
        emit changed();
    } catch (const std::exception& e) {
        // The history shown stays; opening it again reads it anew.
        qCWarning(lcRepository) << "Reading the run history after a run failed:" << e.what();
    }
}

QCoro::Task<bool> GatewayRepository::addCronJob(Json payload) {
    return _runCronOperation([this, payload]() -> QCoro::Task<void> {
        // Only a non-empty JSON object is sent as is; after cron.add the whole list is read again
        // rather than the new job being inserted locally.
        if (!payload.is_object() || payload.empty())
            throw ArgumentError(QStringLiteral("payload"), QCoreApplication::translate("GatewayRepositoryCron", "任务参数不能为空"));
        co_await requestKnown(QStringLiteral("cron.add"), payload);
        co_await _reloadCronJobs();
    });
}

QCoro::Task<bool> GatewayRepository::updateCronJob(QString jobId, Json patch) {
    return _runCronOperation([this, jobId, patch]() -> QCoro::Task<void> {
        // An empty patch is reported before a missing id: there would be nothing to send either way.
        if (!patch.is_object() || patch.empty())
            throw ArgumentError(QStringLiteral("patch"), QCoreApplication::translate("GatewayRepositoryCron", "更新内容不能为空"));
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
        // Every listed job with this id is dropped locally, without another cron.list request. A
        // failed cron.remove throws before this point and leaves the list as it was.
        QList<GatewayCronJob> remaining = _cronJobs;
        remaining.removeIf([&](const GatewayCronJob& job) { return job.id == id; });
        _cronJobs = remaining;
    });
}

QCoro::Task<bool> GatewayRepository::runCronJob(QString jobId) {
    return _runCronOperation([this, jobId]() -> QCoro::Task<void> {
        // Every run request is sent with mode "force". Nothing is read afterwards, so the card
        // changes only when a cron event carrying the job arrives.
        const Json params{{"id", toStd(_requireJobId(jobId))}, {"mode", "force"}};
        co_await requestKnown(QStringLiteral("cron.run"), params);
    });
}
