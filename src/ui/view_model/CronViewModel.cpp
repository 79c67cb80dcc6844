/*
 * Every getter reads the gateway repository at call time and keeps no copy, and the repository's
 * changed signal is passed on as this object's changed, so QML re-reads each property after any
 * repository change. jobCards and runTiles turn raw jobs and run entries into maps of display
 * strings, and cronStatusTone picks a colour word from each outcome. The Async methods return the
 * repository's tasks as they are. The QML entry points await those tasks in a coroutine that holds
 * a QPointer, so a result signal is emitted only if this object still exists when the task ends.
 */
#include "ui/view_model/CronViewModel.h"

#include "data/model/CronFormat.h"
#include "data/model/GatewayCronRun.h"
#include "data/repository/GatewayRepository.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcCron, "CronViewModel")

CronViewModel::CronViewModel(GatewayRepository& gateway, QObject* parent)
    : QObject(parent), _gateway(gateway) {
    // Because of this forwarding, any repository change, whether cron-related or not, makes
    // jobCards, runTiles, isLoading and error notify together.
    connect(&_gateway, &GatewayRepository::changed, this, &CronViewModel::changed);
}

QList<GatewayCronJob> CronViewModel::jobs() const {
    return _gateway.cronJobs();
}

QList<Json> CronViewModel::runs() const {
    return _gateway.cronRuns();
}

QList<Json> CronViewModel::rawModels() const {
    return _gateway.models();
}

bool CronViewModel::isLoading() const {
    return _gateway.cronLoading();
}

std::optional<QString> CronViewModel::error() const {
    return _gateway.cronError();
}

QString cronStatusTone(const QString& status) {
    // Trimming and lowercasing first lets " OK " match "ok" and give success, and "Failed" give
    // danger; an empty string or "running" falls through to neutral.
    const QString word = status.trimmed().toLower();
    if (word == QLatin1String("ok") || word == QLatin1String("success"))
        return QStringLiteral("success");
    if (word == QLatin1String("fail") || word == QLatin1String("failed") || word == QLatin1String("error"))
        return QStringLiteral("danger");
    return QStringLiteral("neutral");
}

QVariantList CronViewModel::jobCards() const {
    QVariantList out;
    for (const GatewayCronJob& job : _gateway.cronJobs()) {
        // The last run's own status comes first, then the job's general status, then an empty
        // string, which cronStatusTone turns into neutral.
        const QString lastRun = job.lastRunStatus.value_or(job.status.value_or(QString())).trimmed();
        // Missing optional fields become empty strings, not absent keys, so the card can test each
        // one for emptiness; next and last get their word prefix only when a time exists.
        out << QVariantMap{
            {QStringLiteral("id"), job.id},
            {QStringLiteral("title"), job.title()},
            {QStringLiteral("enabled"), job.isEnabled()},
            {QStringLiteral("description"), job.description.value_or(QString()).trimmed()},
            {QStringLiteral("scheduleLabel"), job.schedule ? job.schedule->label().trimmed() : QString()},
            {QStringLiteral("agentId"), job.agentId.value_or(QString()).trimmed()},
            {QStringLiteral("lastRun"), lastRun},
            {QStringLiteral("lastRunTone"), cronStatusTone(lastRun)},
            {QStringLiteral("next"),
             job.nextRunAt ? QStringLiteral("next ") + formatCronDateTime(*job.nextRunAt) : QString()},
            {QStringLiteral("last"),
             job.lastRunAt ? QStringLiteral("last ") + formatCronDateTime(*job.lastRunAt) : QString()},
            {QStringLiteral("job"), QVariant::fromValue(job)}};
    }
    return out;
}

QVariantList CronViewModel::runTiles() const {
    QVariantList out;
    for (const Json& entry : _gateway.cronRuns()) {
        // Each raw entry is decoded again on every read of runTiles; a run without a status shows
        // "unknown", which takes the neutral tone.
        const GatewayCronRun run = fromJson<GatewayCronRun>(entry);
        const QString status = run.status.value_or(QStringLiteral("unknown"));
        out << QVariantMap{
            {QStringLiteral("status"), status},
            {QStringLiteral("tone"), cronStatusTone(status)},
            {QStringLiteral("startedAt"), run.startedAt ? formatCronDateTime(*run.startedAt) : QString()},
            {QStringLiteral("duration"),
             run.durationMs ? tr("耗时 ") + humanCronInterval(*run.durationMs) : QString()},
            {QStringLiteral("error"), run.error.value_or(QString())}};
    }
    return out;
}

// Each Async method moves its arguments on and returns the repository's task unchanged, so whoever
// awaits it gets the repository's own result.
QCoro::Task<bool> CronViewModel::loadAsync() {
    return _gateway.loadCronJobs();
}

QCoro::Task<bool> CronViewModel::loadRunsAsync(QString jobId) {
    return _gateway.loadCronRuns(std::move(jobId));
}

QCoro::Task<void> CronViewModel::loadModelsAsync() {
    return _gateway.listModels();
}

QCoro::Task<bool> CronViewModel::addAsync(Json payload) {
    return _gateway.addCronJob(std::move(payload));
}

QCoro::Task<bool> CronViewModel::updateAsync(QString jobId, Json patch) {
    return _gateway.updateCronJob(std::move(jobId), std::move(patch));
}

QCoro::Task<bool> CronViewModel::removeAsync(QString jobId) {
    return _gateway.removeCronJob(std::move(jobId));
}

QCoro::Task<bool> CronViewModel::runAsync(QString jobId) {
    return _gateway.runCronJob(std::move(jobId));
}

// The repository operations never throw; the view model may go first at shutdown, so each report checks it.
void CronViewModel::load() {
    // The pointer is a parameter and not a capture because coroutine parameters are copied into
    // the frame, while the lambda object is gone once this statement ends; after the await it
    // reads null if the view model was destroyed.
    [](QPointer<CronViewModel> self) -> QCoro::Task<void> {
        const bool ok = co_await self->loadAsync();
        if (self)
            emit self->loaded(ok);
    }(this);
}

void CronViewModel::loadRuns(const QString& jobId) {
    // No signal follows: the fetched history reaches QML through the forwarded changed signal and
    // runTiles.
    [](QPointer<CronViewModel> self, QString id) -> QCoro::Task<void> {
        co_await self->loadRunsAsync(id);
    }(this, jobId);
}

void CronViewModel::loadModels() {
    [](QPointer<CronViewModel> self) -> QCoro::Task<void> {
        // A failure to list the models only writes a debug line, and no signal reports it.
        try {
            co_await self->loadModelsAsync();
        } catch (const std::exception& e) {
            qCDebug(lcCron) << "listing the models failed:" << e.what();
        }
    }(this);
}

void CronViewModel::remove(const QString& jobId) {
    [](QPointer<CronViewModel> self, QString id) -> QCoro::Task<void> {
        // The id goes into the signal so a listener can tell which job a result belongs to when
        // several removals are in flight.
        const bool ok = co_await self->removeAsync(id);
        if (self)
            emit self->removed(id, ok);
    }(this, jobId);
}

void CronViewModel::run(const QString& jobId) {
    [](QPointer<CronViewModel> self, QString id) -> QCoro::Task<void> {
        // As with remove, ran carries the id because several runs may be in flight at once.
        const bool ok = co_await self->runAsync(id);
        if (self)
            emit self->ran(id, ok);
    }(this, jobId);
}
