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

// The approval dialog's state: the command the gateway holds for a decision, how many more wait behind it,
// the time it has left, and the three answers. The first request shown stays in front until it is decided or
// expires, whatever arrives meanwhile; then the oldest waiting one follows. A refused answer is shown as an
// error notice with the gateway's text; the request then stays until it is decided or expires.
class ExecApprovalViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    // "id", "command" (exactly as it runs), "agent", "session", "host", "cwd", "warning" (texts, "" when
    // unknown), "canAllowAlways"; for showing the command, "commandLines" (its text with control characters
    // marked, cut into lines and pieces short enough to lay out one at a time) and "commandNotice" (what the
    // user should know before reading it, "" when nothing); the facts with their control characters marked.
    // An empty map when nothing waits.
    Q_PROPERTY(QVariantMap current READ current NOTIFY changed)
    Q_PROPERTY(int waitingBehind READ waitingBehind NOTIFY changed)
    // The current request's time left, "4:59" or "1:02:03"; "" when nothing waits.
    Q_PROPERTY(QString countdown READ countdown NOTIFY countdownChanged)
    // An answer is on its way: the buttons wait for it.
    Q_PROPERTY(bool resolving READ resolving NOTIFY changed)
    // False for a short moment after the request in front changed: a click aimed at the one before must not
    // answer the one that just took its place.
    Q_PROPERTY(bool armed READ armed NOTIFY armedChanged)

public:
    ExecApprovalViewModel(GatewayRepository& gateway, Notices& notices, QObject* parent = nullptr);

    // Tests set the time (milliseconds since the Unix epoch) the countdown counts from.
    void setClock(std::function<qint64()> now);

    bool pending() const { return !_shown.isEmpty(); }
    QVariantMap current() const { return _current; }
    int waitingBehind() const { return pending() ? int(_shown.size()) - 1 : 0; }
    QString countdown() const;
    bool resolving() const { return _resolving; }
    bool armed() const { return !_arming.isActive(); }

    // Sends the answer for the request with this id; false when it was refused or failed (and the notice says
    // why), or when another answer was still on its way.
    QCoro::Task<bool> resolveAsync(QString id, GatewayExecApprovalDecision decision);

    // Puts the current command on the clipboard, exactly as it runs.
    Q_INVOKABLE void copyCommand();

    // Answer the current request; nothing is sent while not armed.
    Q_INVOKABLE void allowOnce() { _answerCurrent(GatewayExecApprovalDecision::allowOnce); }
    Q_INVOKABLE void allowAlways() { _answerCurrent(GatewayExecApprovalDecision::allowAlways); }
    Q_INVOKABLE void deny() { _answerCurrent(GatewayExecApprovalDecision::deny); }

signals:
    void changed();
    void countdownChanged();
    void armedChanged();

private:
    void _takeRepositoryState();
    void _answerCurrent(GatewayExecApprovalDecision decision);

    GatewayRepository& _gateway;
    Notices& _notices;
    std::function<qint64()> _now;
    // The request in front first, then the others in the gateway's order.
    QList<GatewayExecApproval> _shown;
    QVariantMap _current;
    bool _resolving = false;
    QTimer _tick;
    QTimer _arming;
};

// Time left as the dialog shows it: whole seconds rounded up, "m:ss" below an hour, else "h:mm:ss"; nothing
// left is "0:00".
QString execApprovalCountdownText(qint64 remainingMs);
