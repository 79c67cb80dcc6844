/*
 * Exposes the gateway's sessions to QML and passes each session action on to the gateway
 * repository. The gateway's changed signal is forwarded, and on each change
 * _listNewSessionAfterItsRun checks whether a run has just ended. When one has ended and the open
 * session is not yet listed, it reloads the list so that session appears.
 */
#include "ui/view_model/SessionViewModel.h"

#include "data/repository/GatewayRepository.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcSessions, "SessionViewModel")

SessionViewModel::SessionViewModel(GatewayRepository& gateway, QObject* parent)
    : QObject(parent), _gateway(gateway) {
    connect(&_gateway, &GatewayRepository::changed, this, &SessionViewModel::changed);
    // Connected after the forwarding, so QML is notified before the run check starts a reload.
    connect(&_gateway, &GatewayRepository::changed, this, &SessionViewModel::_listNewSessionAfterItsRun);
}

// A gateway lists a session only once something was said in it: the open session, new or never used, joins
// the sidebar when its first run ends.
void SessionViewModel::_listNewSessionAfterItsRun() {
    // A run has ended when the last seen run id was set and the current one is empty: "r1"
    // followed by "" counts, but "" followed by "" does not.
    const bool runEnded = !_lastRunId.isEmpty() && _gateway.runId().isEmpty();
    // The id is stored on every change, also when the method returns early, so the next call
    // compares against the latest state.
    _lastRunId = _gateway.runId();
    const std::optional<QString> key = _gateway.sessionKey();
    if (!runEnded || !key)
        return;
    // A session that is already listed needs no reload.
    for (const GatewaySessionEntry& e : _gateway.sessions())
        if (e.key == *key)
            return;
    // The coroutine lambda is started at once and not awaited; it copies a QPointer so a destroyed
    // view model is skipped, and a failed reload is only logged at debug level.
    [](QPointer<SessionViewModel> self) -> QCoro::Task<void> {
        try {
            if (self)
                co_await self->listSessions();
        } catch (const std::exception& e) {
            qCDebug(lcSessions) << "listing the sessions after a run failed:" << e.what();
        }
    }(this);
}

QList<GatewaySessionEntry> SessionViewModel::sessions() const {
    return _gateway.sessions();
}

QVariantList SessionViewModel::sessionList() const {
    QVariantList out;
    for (const GatewaySessionEntry& e : _gateway.sessions())
        out << QVariantMap{{QStringLiteral("key"), e.key},
                           {QStringLiteral("name"), e.shownName()},
                           {QStringLiteral("label"), e.label.value_or(QString())},
                           {QStringLiteral("displayName"), e.displayName.value_or(QString())},
                           {QStringLiteral("agentId"), e.agentId.value_or(QString())}};
    return out;
}

std::optional<QString> SessionViewModel::sessionKey() const {
    return _gateway.sessionKey();
}

QCoro::Task<GatewaySessionsListResponse> SessionViewModel::listSessions() {
    return _gateway.listSessions();
}

void SessionViewModel::switchSession(std::optional<QString> key) {
    _gateway.switchSession(std::move(key));
}

QCoro::Task<GatewayCreateSessionResponse> SessionViewModel::createSession(QString key) {
    return _gateway.createSession(std::move(key));
}

QCoro::Task<void> SessionViewModel::deleteSession(std::optional<QString> agentId, QString key) {
    // A missing agent id is passed to the gateway as an empty string.
    return _gateway.deleteSession(agentId.value_or(QString()), std::move(key));
}

QCoro::Task<void> SessionViewModel::updateSessionLabel(std::optional<QString> agentId, QString label,
                                                       QString key) {
    return _gateway.updateSessionLabel(agentId.value_or(QString()), std::move(label), std::move(key));
}
