#include "ui/view_model/ExecApprovalViewModel.h"

#include "data/repository/GatewayRepository.h"
#include "data/service/GatewayErrors.h"
#include "ui/view_model/Notices.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcExecApproval, "ExecApprovalViewModel")

ExecApprovalViewModel::ExecApprovalViewModel(GatewayRepository& gateway, Notices& notices, QObject* parent)
    : QObject(parent), _gateway(gateway), _notices(notices),
      _now([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    _tick.setInterval(1000);
    connect(&_tick, &QTimer::timeout, this, &ExecApprovalViewModel::countdownChanged);
    connect(&_gateway, &GatewayRepository::changed, this, &ExecApprovalViewModel::_takeRepositoryState);
    _takeRepositoryState();
}

void ExecApprovalViewModel::setClock(std::function<qint64()> now) {
    _now = std::move(now);
    emit countdownChanged();
}

// The repository notifies for every change of the gateway's state; the dialog moves only when its list does.
void ExecApprovalViewModel::_takeRepositoryState() {
    if (_gateway.execApprovals() == _shown)
        return;
    _shown = _gateway.execApprovals();
    if (pending())
        _tick.start();
    else
        _tick.stop();
    emit changed();
    emit countdownChanged();
}

QVariantMap ExecApprovalViewModel::current() const {
    if (!pending())
        return {};
    const GatewayExecApproval& a = _shown.first();
    return {{QStringLiteral("id"), a.id},
            {QStringLiteral("command"), a.command},
            {QStringLiteral("agent"), a.agentId.value_or(QString())},
            {QStringLiteral("session"), a.sessionKey.value_or(QString())},
            {QStringLiteral("host"), a.host.value_or(QString())},
            {QStringLiteral("cwd"), a.cwd.value_or(QString())},
            {QStringLiteral("warning"), a.warningText.value_or(QString())},
            {QStringLiteral("canAllowAlways"), a.allows(GatewayExecApprovalDecision::allowAlways)}};
}

QString ExecApprovalViewModel::countdown() const {
    return pending() ? execApprovalCountdownText(_shown.first().expiresAtMs - _now()) : QString();
}

void ExecApprovalViewModel::_answerCurrent(GatewayExecApprovalDecision decision) {
    if (pending())
        resolveAsync(_shown.first().id, decision);
}

QCoro::Task<bool> ExecApprovalViewModel::resolveAsync(QString id, GatewayExecApprovalDecision decision) {
    if (_resolving)
        co_return false;
    QPointer<ExecApprovalViewModel> self(this);
    _resolving = true;
    emit changed();
    std::exception_ptr failure;
    try {
        co_await _gateway.resolveExecApproval(id, decision);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    _resolving = false;
    emit changed();
    if (failure) {
        const QString text = gatewayErrorText(failure);
        qCWarning(lcExecApproval).noquote() << "Answering exec approval" << id << "failed:" << text;
        _notices.showError(text);
    }
    co_return !failure;
}

QString execApprovalCountdownText(qint64 remainingMs) {
    const qint64 seconds = remainingMs > 0 ? (remainingMs + 999) / 1000 : 0;
    const qint64 hours = seconds / 3600;
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg((seconds / 60) % 60, hours ? 2 : 1, 10, QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours ? QString::number(hours) + QLatin1Char(':') + minutesAndSeconds : minutesAndSeconds;
}
