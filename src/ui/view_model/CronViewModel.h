#pragma once

#include "data/model/GatewayCronJob.h"
#include "util/Json.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <optional>

class GatewayRepository;

// The scheduled jobs as the list and the editor see them: the repository's cron state under the screens'
// names, and its six operations with their boolean results passed through. The QML entry points start an
// operation and report its result through a signal.
class CronViewModel : public QObject {
    Q_OBJECT
    // One map per job, in list order, with what a card shows; "job" holds the record for the editor.
    Q_PROPERTY(QVariantList jobCards READ jobCards NOTIFY changed)
    // One map per run entry of the last history fetched, with what a run tile shows.
    Q_PROPERTY(QVariantList runTiles READ runTiles NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)

public:
    explicit CronViewModel(GatewayRepository& gateway, QObject* parent = nullptr);

    QList<GatewayCronJob> jobs() const;
    QList<Json> runs() const;
    // The model entries "models.list" gave, as sent.
    QList<Json> rawModels() const;
    bool isLoading() const;
    std::optional<QString> error() const;
    QString errorText() const { return error().value_or(QString()); }
    QVariantList jobCards() const;
    QVariantList runTiles() const;

    QCoro::Task<bool> loadAsync();
    QCoro::Task<bool> loadRunsAsync(QString jobId);
    QCoro::Task<void> loadModelsAsync();
    QCoro::Task<bool> addAsync(Json payload);
    QCoro::Task<bool> updateAsync(QString jobId, Json patch);
    QCoro::Task<bool> removeAsync(QString jobId);
    QCoro::Task<bool> runAsync(QString jobId);

    Q_INVOKABLE void load();
    Q_INVOKABLE void loadRuns(const QString& jobId);
    Q_INVOKABLE void loadModels();
    Q_INVOKABLE void remove(const QString& jobId);
    Q_INVOKABLE void run(const QString& jobId);

signals:
    void changed();
    void loaded(bool ok);
    void removed(const QString& jobId, bool ok);
    void ran(const QString& jobId, bool ok);

private:
    GatewayRepository& _gateway;
};

// How a run's outcome word is coloured: "success" for ok or success, "danger" for fail, failed or error (in
// any case), "neutral" for anything else.
QString cronStatusTone(const QString& status);
