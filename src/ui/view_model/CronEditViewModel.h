#pragma once

#include "data/model/GatewayCronDraft.h"
#include "data/model/GatewayCronJob.h"
#include "ui/view_model/CronViewModel.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// The state behind the job editor: the form for a new job or an edited one, its checks, the schedule the
// inputs describe and the save. One per editor screen (a QML type of "KelvarDesk.Services"); a save whose
// screen has gone reports nothing.
class CronEditViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(CronViewModel* cron READ cron WRITE setCron NOTIFY changed)

    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString jobId READ jobId NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt NOTIFY changed)
    Q_PROPERTY(QString model READ model WRITE setModel NOTIFY changed)
    // "间隔", "单次" or "Cron".
    Q_PROPERTY(QString repeatKind READ repeatKind WRITE setRepeatKind NOTIFY changed)
    Q_PROPERTY(QString intervalValue READ intervalValue WRITE setIntervalValue NOTIFY changed)
    // "秒", "分", "时" or "天".
    Q_PROPERTY(QString intervalUnit READ intervalUnit WRITE setIntervalUnit NOTIFY changed)
    Q_PROPERTY(QString cronExpr READ cronExpr WRITE setCronExpr NOTIFY changed)
    Q_PROPERTY(QString timeZone READ timeZone WRITE setTimeZone NOTIFY changed)
    Q_PROPERTY(QDateTime singleRunAt READ singleRunAt NOTIFY changed)
    Q_PROPERTY(QString runTimeText READ runTimeText NOTIFY changed)

    // The choices of the three choice fields, the current text in front when it is not among them.
    Q_PROPERTY(QStringList modelOptions READ modelOptions NOTIFY changed)
    Q_PROPERTY(QStringList unitOptions READ unitOptions NOTIFY changed)
    Q_PROPERTY(QStringList timeZoneOptions READ timeZoneOptions NOTIFY changed)

    // The grey line of the enable row: the schedule as typed and, for a job with a next run, how soon it is.
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(bool hasNextRun READ hasNextRun NOTIFY changed)

    // The messages of the last check, empty where the field passed.
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString promptError READ promptError NOTIFY changed)
    Q_PROPERTY(QString intervalError READ intervalError NOTIFY changed)
    Q_PROPERTY(QString cronExprError READ cronExprError NOTIFY changed)
    Q_PROPERTY(QString runTimeError READ runTimeError NOTIFY changed)

public:
    explicit CronEditViewModel(QObject* parent = nullptr);

    CronViewModel* cron() const { return _cron; }
    void setCron(CronViewModel* cron);
    // Tests fix the time that the default run time and the relative next run are taken from.
    void setClock(std::function<QDateTime()> now);

    // Fills the form from the job to edit (a GatewayCronJob in the variant), or with a new job's defaults.
    Q_INVOKABLE void load(const QVariant& job);

    bool editing() const { return _edited.has_value(); }
    QString jobId() const { return _edited ? _edited->id : QString(); }
    bool enabled() const { return _enabled; }
    QString name() const { return _name; }
    QString prompt() const { return _prompt; }
    QString model() const { return _model; }
    QString repeatKind() const { return _repeatKind; }
    QString intervalValue() const { return _intervalValue; }
    QString intervalUnit() const { return _intervalUnit; }
    QString cronExpr() const { return _cronExpr; }
    QString timeZone() const { return _timeZone; }
    QDateTime singleRunAt() const { return _singleRunAt; }
    QString runTimeText() const { return _runTimeText; }
    void setEnabled(bool v);
    void setName(const QString& v);
    void setPrompt(const QString& v);
    void setModel(const QString& v);
    void setRepeatKind(const QString& v);
    void setIntervalValue(const QString& v);
    void setIntervalUnit(const QString& v);
    void setCronExpr(const QString& v);
    void setTimeZone(const QString& v);
    // The run time picked: that day (month 1 to 12) at that hour and minute, seconds 0.
    Q_INVOKABLE void setSingleRunAt(int year, int month, int day, int hour, int minute);

    QStringList modelOptions() const;
    QStringList unitOptions() const;
    QStringList timeZoneOptions() const;
    QString summary() const;
    bool hasNextRun() const { return _edited && _edited->nextRunAt.has_value(); }

    QString nameError() const { return _nameError; }
    QString promptError() const { return _promptError; }
    QString intervalError() const { return _intervalError; }
    QString cronExprError() const { return _cronExprError; }
    QString runTimeError() const { return _runTimeError; }

    // Runs the checks of the fields the repeat kind shows; true when all passed.
    Q_INVOKABLE bool validate();
    // What a save sends: the trimmed texts, the schedule of the inputs, and for an edit the job's own
    // payload.
    GatewayCronDraft draft() const;

    // Checks, then adds the job or saves the changes; false when a check or the gateway refused.
    QCoro::Task<bool> saveAsync();
    // Reports through saveFinished: the success text for the banner, or the failure's text.
    Q_INVOKABLE void save();
    // Redraws the relative next run, once a second while the editor is open.
    Q_INVOKABLE void tick() { emit summaryChanged(); }

signals:
    void changed();
    void summaryChanged();
    void saveFinished(bool ok, const QString& text);

private:
    void _applyJob(const GatewayCronJob& job);
    void _applyInterval(std::optional<qint64> everyMs);
    GatewayCronSchedule _buildSchedule() const;
    QDateTime _defaultRunAt() const;
    QString _relativeUntil(const QDateTime& time) const;
    void _edit(QString& field, const QString& value, QString* error = nullptr);
    void _notify();

    QPointer<CronViewModel> _cron;
    std::function<QDateTime()> _now;
    std::optional<GatewayCronJob> _edited;
    bool _enabled = true;
    QString _name, _prompt, _model;
    QString _repeatKind;
    QString _intervalValue, _intervalUnit;
    QString _cronExpr, _timeZone;
    QDateTime _singleRunAt;
    QString _runTimeText;
    QString _nameError, _promptError, _intervalError, _cronExprError, _runTimeError;
};
