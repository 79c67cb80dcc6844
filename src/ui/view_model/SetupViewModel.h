#pragma once

#include "util/Completion.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <optional>

class LocalGatewayRepository;
class OpenClawModelService;

// Where the guided local setup stands.
enum class LocalSetupPhase {
    detecting,
    ready,
    needsStart,
    starting,
    needsInstall,
    installing,
    installed,
    error
};

enum class LocalConnectStatus { saved, gatewayOffline, failed };

// What saving the local gateway came to; hasModels only ever holds for a saved one.
struct LocalConnectResult {
    LocalConnectStatus status = LocalConnectStatus::failed;
    bool hasModels = false;
    std::optional<QString> message;

    bool operator==(const LocalConnectResult&) const = default;
    // "LocalConnectResult(saved)", "LocalConnectResult(failed, <message>)".
    QString toString() const;
};

// The guided install-and-connect flow over the local gateway repository: detect OpenClaw, install it, start
// its gateway, save it as the selected server. The log collects the lines of every step since the last
// detection. The status card's title, text, tone and button label follow the phase, so that the screen only
// draws them.
class SetupViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString phase READ phaseName NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(QStringList outputLogs READ outputLogs NOTIFY changed)
    // The lines the log box shows: the last five.
    Q_PROPERTY(QStringList visibleLogs READ visibleLogs NOTIFY changed)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // "primary" (neutral or busy), "success", "warning" or "danger".
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The primary button's label; empty while a step runs (no button then).
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)

public:
    static constexpr int kVisibleLogLines = 5;

    SetupViewModel(LocalGatewayRepository& repository, OpenClawModelService& models,
                   QObject* parent = nullptr);
    ~SetupViewModel() override;

    LocalSetupPhase phase() const { return _phase; }
    QString phaseName() const;
    const std::optional<QString>& errorMessage() const { return _errorMessage; }
    QString errorMessageText() const { return _errorMessage.value_or(QString()); }
    const std::optional<int>& gatewayPort() const { return _gatewayPort; }
    const std::optional<QString>& installedVersion() const { return _installedVersion; }
    QStringList outputLogs() const { return _log; }
    QStringList visibleLogs() const {
        return _log.mid(std::max<qsizetype>(0, _log.size() - kVisibleLogLines));
    }
    QString statusTitle() const;
    QString statusText() const;
    QString statusTone() const;
    bool busy() const;
    QString actionLabel() const;

    QCoro::Task<void> initAsync();
    QCoro::Task<void> detectAsync();
    QCoro::Task<void> detectAfterInstallAsync() { return detectAsync(); }
    QCoro::Task<bool> installAsync();
    QCoro::Task<bool> startGatewayAsync();
    QCoro::Task<LocalConnectResult> connectLocalAsync();

    // The screen's entry points: each starts its step and reports through the signals below.
    Q_INVOKABLE void init();
    Q_INVOKABLE void detectAfterInstall();
    Q_INVOKABLE void install();
    Q_INVOKABLE void startGateway();
    Q_INVOKABLE void connectLocal();

signals:
    void changed();
    void installFinished(bool ok);
    void startFinished(bool ok);
    // status is "saved", "gatewayOffline" or "failed".
    void connectFinished(const QString& status, bool hasModels, const QString& message);
    // connectLocal itself failed; the failure's text form.
    void connectFailed(const QString& text);

private:
    void _addLog(const QString& line);
    void _setPhase(LocalSetupPhase phase);
    LocalConnectResult _failed(const QString& message);
    QString _describeGatewayOffline() const;

    LocalGatewayRepository& _repository;
    OpenClawModelService& _models;
    LocalSetupPhase _phase = LocalSetupPhase::detecting;
    QStringList _log;
    std::optional<QString> _errorMessage;
    std::optional<int> _gatewayPort;
    std::optional<QString> _installedVersion;
    // The detection init started, awaited by the calls that come while it runs.
    std::optional<Completion<>> _initDetection;
};

QString localConnectStatusName(LocalConnectStatus status);
