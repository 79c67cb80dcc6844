#pragma once

#include "data/model/GatewayExecApproval.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <functional>

class GatewayRepository;
class Notices;

// The approval dialog's state: the oldest command the gateway holds for a decision, how many more wait behind
// it, the time it has left, and the three answers. A refused answer is shown as an error notice with the
// gateway's text; the request then stays until it is decided or expires.
class ExecApprovalViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    // "id", "command", "agent", "session", "host", "cwd", "warning" (texts, "" when unknown) and
    // "canAllowAlways"; an empty map when nothing waits.
    Q_PROPERTY(QVariantMap current READ current NOTIFY changed)
    Q_PROPERTY(int waitingBehind READ waitingBehind NOTIFY changed)
    // The current request's time left, "4:59" or "1:02:03"; "" when nothing waits.
    Q_PROPERTY(QString countdown READ countdown NOTIFY countdownChanged)
    // An answer is on its way: the buttons wait for it.
    Q_PROPERTY(bool resolving READ resolving NOTIFY changed)

public:
    ExecApprovalViewModel(GatewayRepository& gateway, Notices& notices, QObject* parent = nullptr);

    // Tests set the time (milliseconds since the Unix epoch) the countdown counts from.
    void setClock(std::function<qint64()> now);

    bool pending() const { return !_shown.isEmpty(); }
    QVariantMap current() const;
    int waitingBehind() const { return pending() ? int(_shown.size()) - 1 : 0; }
    QString countdown() const;
    bool resolving() const { return _resolving; }

    // Sends the answer for the request with this id; false when it was refused or failed (and the notice says
    // why), or when another answer was still on its way.
    QCoro::Task<bool> resolveAsync(QString id, GatewayExecApprovalDecision decision);

    // Answer the current request.
    Q_INVOKABLE void allowOnce() { _answerCurrent(GatewayExecApprovalDecision::allowOnce); }
    Q_INVOKABLE void allowAlways() { _answerCurrent(GatewayExecApprovalDecision::allowAlways); }
    Q_INVOKABLE void deny() { _answerCurrent(GatewayExecApprovalDecision::deny); }

signals:
    void changed();
    void countdownChanged();

private:
    void _takeRepositoryState();
    void _answerCurrent(GatewayExecApprovalDecision decision);

    GatewayRepository& _gateway;
    Notices& _notices;
    std::function<qint64()> _now;
    QList<GatewayExecApproval> _shown;
    bool _resolving = false;
    QTimer _tick;
};

// Time left as the dialog shows it: whole seconds rounded up, "m:ss" below an hour, else "h:mm:ss"; nothing
// left is "0:00".
QString execApprovalCountdownText(qint64 remainingMs);
