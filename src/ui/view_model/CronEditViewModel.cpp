/*
 * Keeps the job editor's form as strings. load resets every field to a new job's defaults and then
 * applies a job to edit if one is given. Setters go through _edit, which clears that field's error
 * and emits both signals. _buildSchedule turns the inputs into an every, cron or at schedule,
 * which both summary and draft use. saveAsync checks the form and sends the draft through the
 * CronViewModel, as a patch for an edited job or an add for a new one. save wraps saveAsync and
 * reports the result through saveFinished.
 */
#include "ui/view_model/CronEditViewModel.h"

#include "data/model/CronFormat.h"
#include "util/LenientJson.h"

namespace {
// The three repeat-kind values that _repeatKind is compared against.
const QString kInterval = QStringLiteral("间隔");
const QString kOnce = QStringLiteral("单次");
const QString kCron = QStringLiteral("Cron");
// The values below are the form's own (the screen shows them through qsTranslate in this context).
const QString kDefaultModel = QString::fromUtf8(QT_TRANSLATE_NOOP("CronEditViewModel", "默认"));
const QString kDefaultZone = QStringLiteral("Asia/Shanghai");

// Milliseconds in each interval unit.
constexpr qint64 kSecond = 1'000;
constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 3'600'000;
constexpr qint64 kDay = 86'400'000;

const QStringList& unitChoices() {
    static const QStringList units{QString::fromUtf8(QT_TRANSLATE_NOOP("CronEditViewModel", "秒")),
                                   QString::fromUtf8(QT_TRANSLATE_NOOP("CronEditViewModel", "分")),
                                   QString::fromUtf8(QT_TRANSLATE_NOOP("CronEditViewModel", "时")),
                                   QString::fromUtf8(QT_TRANSLATE_NOOP("CronEditViewModel", "天"))};
    return units;
}

const QStringList& zoneChoices() {
    static const QStringList zones{kDefaultZone, QStringLiteral("UTC"), QStringLiteral("Asia/Tokyo"),
                                   QStringLiteral("America/New_York")};
    return zones;
}

// A choice field shows its current text first when that is not one of its choices.
QStringList withCurrent(const QString& current, const QStringList& choices) {
    // An empty current text leaves the choices as they are. The zone "Europe/Paris" gives
    // ["Europe/Paris", "Asia/Shanghai", "UTC", ...].
    if (current.isEmpty() || choices.contains(current))
        return choices;
    return QStringList{current} + choices;
}

qint64 unitMillis(const QString& unit) {
    if (unit == QStringLiteral("秒"))
        return kSecond;
    if (unit == QStringLiteral("时"))
        return kHour;
    if (unit == QStringLiteral("天"))
        return kDay;
    // Any other unit text, "分" included, counts as minutes.
    return kMinute;
}
} // namespace

CronEditViewModel::CronEditViewModel(QObject* parent)
    : QObject(parent), _now([] { return QDateTime::currentDateTime(); }) {
    // An empty variant fills the form with a new job's defaults.
    load({});
}

void CronEditViewModel::setCron(CronViewModel* cron) {
    if (_cron == cron)
        return;
    // Cuts the old model's connections to this object, so its changes stop arriving here.
    if (_cron)
        disconnect(_cron, nullptr, this, nullptr);
    _cron = cron;
    // The model choices follow the fetched model list.
    if (_cron)
        connect(_cron, &CronViewModel::changed, this, &CronEditViewModel::changed);
    emit changed();
}

void CronEditViewModel::setClock(std::function<QDateTime()> now) {
    _now = std::move(now);
}

QDateTime CronEditViewModel::_defaultRunAt() const {
    const QDateTime now = _now();
    // Rounds down to the hour, then adds one: 14:37 gives 15:00. At 23:20, addSecs crosses
    // midnight to 00:00 the next day.
    return QDateTime(now.date(), QTime(now.time().hour(), 0)).addSecs(3600);
}

void CronEditViewModel::load(const QVariant& job) {
    // Every field is reset first, so nothing from a previously loaded job carries over.
    _enabled = true;
    _repeatKind = kOnce;
    _name.clear();
    _prompt.clear();
    _model = kDefaultModel;
    _intervalValue = QStringLiteral("30");
    _intervalUnit = QStringLiteral("分");
    _cronExpr = QStringLiteral("0 9 * * *");
    _timeZone = kDefaultZone;
    _nameError.clear();
    _promptError.clear();
    _intervalError.clear();
    _cronExprError.clear();
    _runTimeError.clear();
    _singleRunAt = _defaultRunAt();
    // Only a variant that holds a GatewayCronJob counts as an edit; anything else opens a new job.
    if (job.metaType() == QMetaType::fromType<GatewayCronJob>()) {
        _edited = job.value<GatewayCronJob>();
        _applyJob(*_edited);
    } else {
        _edited.reset();
    }
    // The run-time text is derived here, after _applyJob may have moved _singleRunAt.
    _runTimeText = formatCronDateTime(_singleRunAt);
    _notify();
}

void CronEditViewModel::_applyJob(const GatewayCronJob& job) {
    _name = job.name.value_or(QString());
    _prompt = job.prompt().value_or(QString());
    _model = job.model().value_or(kDefaultModel);
    _enabled = job.isEnabled();
    // A job with no schedule, or an unknown kind, keeps the one-off defaults.
    const QString kind = job.schedule ? job.schedule->kind : QString();
    if (kind == QLatin1String("at")) {
        // Only an ISO-8601 time opens as itself; a millisecond count or nonsense opens at the next full hour.
        const QDateTime at = QDateTime::fromString(job.schedule->at.value_or(QString()), Qt::ISODateWithMs);
        if (at.isValid())
            _singleRunAt = at.toLocalTime();
    } else if (kind == QLatin1String("every")) {
        _repeatKind = kInterval;
        _applyInterval(job.schedule->everyMs);
    } else if (kind == QLatin1String("cron")) {
        _repeatKind = kCron;
        _cronExpr = job.schedule->expr.value_or(QString());
        // An empty time zone keeps the default zone.
        if (const QString tz = job.schedule->tz.value_or(QString()); !tz.isEmpty())
            _timeZone = tz;
    }
}

void CronEditViewModel::_applyInterval(std::optional<qint64> everyMs) {
    // A missing or non-positive interval keeps the default of 30 minutes.
    if (!everyMs || *everyMs <= 0)
        return;
    const qint64 ms = *everyMs;
    // Picks the largest unit that divides evenly: 7'200'000 gives 2 hours, and 90'000 gives 90
    // seconds. Any leftover under a second is dropped, so 1'500 gives 1 second.
    if (ms % kDay == 0) {
        _intervalValue = QString::number(ms / kDay);
        _intervalUnit = QStringLiteral("天");
    } else if (ms % kHour == 0) {
        _intervalValue = QString::number(ms / kHour);
        _intervalUnit = QStringLiteral("时");
    } else if (ms % kMinute == 0) {
        _intervalValue = QString::number(ms / kMinute);
        _intervalUnit = QStringLiteral("分");
    } else {
        _intervalValue = QString::number(ms / kSecond);
        _intervalUnit = QStringLiteral("秒");
    }
}

GatewayCronSchedule CronEditViewModel::_buildSchedule() const {
    if (_repeatKind == kInterval) {
        bool ok = false;
        qint64 value = _intervalValue.trimmed().toLongLong(&ok, 10);
        // Text that does not parse as a base-10 integer counts as 1, so "abc" in minutes becomes
        // 60'000 ms.
        if (!ok)
            value = 1;
        return {.kind = QStringLiteral("every"), .everyMs = value * unitMillis(_intervalUnit)};
    }
    if (_repeatKind == kCron)
        return {.kind = QStringLiteral("cron"), .expr = _cronExpr.trimmed(), .tz = _timeZone.trimmed()};
    return {.kind = QStringLiteral("at"),
            .at = _singleRunAt.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"))};
}

QString CronEditViewModel::_relativeUntil(const QDateTime& time) const {
    const qint64 ms = _now().msecsTo(time);
    // A time already past reads as about to run.
    if (ms < 0)
        return tr("即将运行");
    // Each step rounds down: 90 minutes shows 1 hour, 23 hours stays in hours, and 50 hours shows
    // 2 days.
    const qint64 seconds = ms / 1000;
    if (seconds < 60)
        return tr("%1秒后").arg(seconds);
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return tr("%1分钟后").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours > 23)
        return tr("%1天后").arg(hours / 24);
    return tr("%1小时后").arg(hours);
}

QString CronEditViewModel::summary() const {
    QStringList parts;
    // The label comes from the current inputs, so the summary follows edits before they are saved.
    // An empty label is left out.
    if (const QString label = _buildSchedule().label().trimmed(); !label.isEmpty())
        parts << label;
    // hasNextRun has already checked both _edited and nextRunAt, and both dereferences depend on
    // that.
    if (hasNextRun())
        parts << tr("下次 %1").arg(_relativeUntil(*_edited->nextRunAt));
    return parts.join(QStringLiteral(" · "));
}

QStringList CronEditViewModel::modelOptions() const {
    QStringList listed;
    if (_cron)
        for (const Json& entry : _cron->rawModels()) {
            if (!entry.is_object())
                continue;
            const auto id = entry.find("id");
            if (id == entry.end() || id->is_null())
                continue;
            const QString text = LenientJson::textForm(*id).trimmed();
            if (!text.isEmpty() && text != kDefaultModel && !listed.contains(text))
                listed << text;
        }
    // Order of the choices: the default first, then the current model if the fetched list lacks it
    // (a job's model the gateway no longer lists), then the fetched models.
    QStringList out{kDefaultModel};
    const QString current = _model.trimmed();
    if (!current.isEmpty() && current != kDefaultModel && !listed.contains(current))
        out << current;
    return out + listed;
}

QStringList CronEditViewModel::unitOptions() const {
    return withCurrent(_intervalUnit, unitChoices());
}

QStringList CronEditViewModel::timeZoneOptions() const {
    return withCurrent(_timeZone, zoneChoices());
}

void CronEditViewModel::_notify() {
    // Every state change emits both signals, so the summary redraws along with the form.
    emit changed();
    emit summaryChanged();
}

void CronEditViewModel::_edit(QString& field, const QString& value, QString* error) {
    // An equal value emits nothing and keeps the field's error.
    if (field == value)
        return;
    field = value;
    // A message about the old text no longer applies.
    if (error)
        error->clear();
    _notify();
}

void CronEditViewModel::setEnabled(bool v) {
    if (_enabled == v)
        return;
    _enabled = v;
    _notify();
}

void CronEditViewModel::setName(const QString& v) {
    _edit(_name, v, &_nameError);
}
void CronEditViewModel::setPrompt(const QString& v) {
    _edit(_prompt, v, &_promptError);
}
void CronEditViewModel::setModel(const QString& v) {
    // The model, repeat kind, unit and zone have no error text to clear.
    _edit(_model, v);
}
void CronEditViewModel::setRepeatKind(const QString& v) {
    _edit(_repeatKind, v);
}
void CronEditViewModel::setIntervalValue(const QString& v) {
    _edit(_intervalValue, v, &_intervalError);
}
void CronEditViewModel::setIntervalUnit(const QString& v) {
    _edit(_intervalUnit, v);
}
void CronEditViewModel::setCronExpr(const QString& v) {
    _edit(_cronExpr, v, &_cronExprError);
}
void CronEditViewModel::setTimeZone(const QString& v) {
    _edit(_timeZone, v);
}

void CronEditViewModel::setSingleRunAt(int year, int month, int day, int hour, int minute) {
    const QDateTime picked(QDate(year, month, day), QTime(hour, minute));
    // An impossible date such as 30 February gives an invalid value, which is ignored; the
    // previous time stays.
    if (!picked.isValid())
        return;
    _singleRunAt = picked;
    _runTimeText = formatCronDateTime(_singleRunAt);
    _runTimeError.clear();
    _notify();
}

bool CronEditViewModel::validate() {
    const auto check = [](const QString& text, const char* message) {
        // The marked source texts are translated when the check runs.
        return text.trimmed().isEmpty() ? tr(message) : QString();
    };
    _nameError = check(_name, QT_TR_NOOP("请输入名称"));
    _promptError = check(_prompt, QT_TR_NOOP("请输入提示词"));
    // Only the fields of the chosen repeat kind are on screen, so only they are checked.
    _intervalError = _repeatKind == kInterval ? check(_intervalValue, QT_TR_NOOP("请输入间隔")) : QString();
    _cronExprError = _repeatKind == kCron ? check(_cronExpr, QT_TR_NOOP("请输入表达式")) : QString();
    _runTimeError = _repeatKind == kOnce ? check(_runTimeText, QT_TR_NOOP("请选择运行时间")) : QString();
    _notify();
    return _nameError.isEmpty() && _promptError.isEmpty() && _intervalError.isEmpty() &&
           _cronExprError.isEmpty() && _runTimeError.isEmpty();
}

GatewayCronDraft CronEditViewModel::draft() const {
    // The model is sent untrimmed, as it is held.
    GatewayCronDraft d{.name = _name.trimmed(),
                       .prompt = _prompt.trimmed(),
                       .schedule = _buildSchedule(),
                       .enabled = _enabled,
                       .model = _model};
    // An edit carries over the job's description, agent, payload kind and payload, which the form
    // does not show, so the save keeps them.
    if (_edited) {
        d.description = _edited->description;
        d.agentId = _edited->agentId;
        d.payloadKind = _edited->payloadKind();
        d.basePayload = _edited->payload;
    }
    return d;
}

QCoro::Task<bool> CronEditViewModel::saveAsync() {
    // Without a CronViewModel nothing is sent and the result is false.
    if (!validate() || !_cron)
        co_return false;
    const GatewayCronDraft d = draft();
    // An edited job is patched by its id; a new job is sent as an add payload.
    if (_edited)
        co_return co_await _cron->updateAsync(_edited->id, d.toPatch());
    co_return co_await _cron->addAsync(d.toAddPayload());
}

void CronEditViewModel::save() {
    // The coroutine holds a QPointer, so after the await it can tell that the view model has been
    // deleted and return without emitting.
    [](QPointer<CronEditViewModel> self) -> QCoro::Task<void> {
        // The success text depends on whether the form was editing an existing job when the save
        // started.
        const bool wasEditing = self->editing();
        // A failed check returns without saveFinished and leaves the error texts on the form;
        // saveAsync checks again before sending.
        if (!self->validate())
            co_return;
        const bool ok = co_await self->saveAsync();
        if (!self)
            co_return;
        if (ok)
            emit self->saveFinished(true,
                                    wasEditing ? tr("任务已保存") : tr("任务已创建"));
        else
            emit self->saveFinished(false, self->_cron && self->_cron->error() ? *self->_cron->error()
                                                                               : tr("保存失败"));
    }(this);
}
