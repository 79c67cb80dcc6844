// Agent sessions and models of GatewayRepository: listing, creating, switching, renaming, deleting, settings.
#include "data/repository/GatewayRepository.h"

#include "data/service/GatewayErrors.h"

#include "util/LenientJson.h"

#include <QLoggingCategory>
#include <QTimer>
#include <QCoreApplication>

// Keeps the session list, the current session key and the model settings in the repository. The
// list comes from listSessions, from the sessions.subscribe answer once per connection, and from a
// debounced reread after sessions.changed events. _sessionChanges counts those events since the
// last request, so a subscribe answer is dropped when a change arrived while it was on its way.
// Creating a session and changing a label reread the list; deleting edits it locally.
// setSessionConfig patches the current session and stores only what the gateway accepted.
Q_DECLARE_LOGGING_CATEGORY(lcRepository)

namespace {
// The agent id as sent: trimmed, and only when not blank.
void putAgentId(Json& params, const QString& agentId) {
    if (!agentId.trimmed().isEmpty())
        params["agentId"] = toStd(agentId.trimmed());
}

Json sessionListParams() {
    // Global sessions are asked for and unknown ones left out; listing and subscribing use the
    // same parameters, so both return the same kind of list.
    return Json{{"includeGlobal", true}, {"includeUnknown", false}};
}

// A burst of changes (a run starting and ending, several sessions touched at once) becomes one list request.
constexpr int kSessionRefreshDelayMs = 300;
} // namespace

QCoro::Task<GatewaySessionsListResponse> GatewayRepository::listSessions() {
    QPointer<GatewayRepository> self(this);
    // Changes announced before this request are covered by its answer, so the count starts again
    // from zero.
    _sessionChanges = 0;
    const Json response = co_await requestKnown(QStringLiteral("sessions.list"), sessionListParams());
    // The parsed list is returned even when the repository is gone; a failed request throws to the
    // caller.
    GatewaySessionsListResponse list = GatewaySessionsListResponse::fromJson(response);
    if (self) {
        _sessions = list.sessions;
        emit changed();
    }
    co_return list;
}

QCoro::Task<void> GatewayRepository::_subscribeSessions() {
    // Once per connection: the gateway then announces every change of the list ("sessions.changed"), so the
    // sidebar follows sessions other devices and scheduled jobs create, rename or delete. The answer carries
    // the list; a change announced while it was on its way is newer than that list, so the list is read again.
    QPointer<GatewayRepository> self(this);
    // Only changes announced during this request count against its answer.
    _sessionChanges = 0;
    try {
        const Json response = co_await requestKnown(QStringLiteral("sessions.subscribe"), sessionListParams());
        if (!self)
            co_return;
        const Json& list = LenientJson::member(response, "list");
        // Falls through to listSessions when the answer has no list object or a change was counted
        // meanwhile.
        if (list.is_object() && _sessionChanges == 0) {
            _sessions = GatewaySessionsListResponse::fromJson(list).sessions;
            emit changed();
            co_return;
        }
    } catch (const std::exception& e) {
        // A repository destroyed during the request is neither logged nor listed again.
        if (!self)
            co_return;
        qCWarning(lcRepository) << "sessions.subscribe failed, listing once instead:" << e.what();
    }
    // Reached after a failed subscribe, after an answer without a list, or when a change was
    // counted during the request; a failure here is only logged.
    try {
        co_await listSessions();
    } catch (const std::exception& e) {
        qCWarning(lcRepository) << "listSessions failed:" << e.what();
    }
}

void GatewayRepository::_handleSessionsChanged() {
    // Example: three events within 300 ms raise the count to 3 but start one timer and one
    // listSessions, which sets the count back to zero.
    ++_sessionChanges;
    if (_sessionRefreshScheduled)
        return;
    _sessionRefreshScheduled = true;
    // The timer uses this as its context, so it does not fire after the repository is destroyed.
    // The flag is cleared first, so an event after the timer fires schedules a new refresh.
    QTimer::singleShot(kSessionRefreshDelayMs, this, [this] {
        _sessionRefreshScheduled = false;
        // While disconnected nothing is read; the events that led here are only counted.
        if (!_connected)
            return;
        // self is a parameter rather than a capture, so it lives in the coroutine frame after the
        // temporary lambda is gone. Failures are logged because nothing awaits this task.
        [](QPointer<GatewayRepository> self) -> QCoro::Task<void> {
            if (!self)
                co_return;
            try {
                co_await self->listSessions();
            } catch (const std::exception& e) {
                qCWarning(lcRepository) << "Refreshing the sessions after a change failed:" << e.what();
            }
        }(this);
    });
}

QCoro::Task<GatewayCreateSessionResponse> GatewayRepository::createSession(QString key) {
    const Json params{{"key", toStd(key)}};
    const Json response = co_await requestKnown(QStringLiteral("sessions.create"), params);
    GatewayCreateSessionResponse created = GatewayCreateSessionResponse::fromJson(response);
    // The created session is returned even when the list refresh fails; only a failed
    // sessions.create throws.
    try {
        co_await listSessions();
    } catch (const std::exception& e) {
        qCWarning(lcRepository) << "Failed to refresh sessions after creation:" << e.what();
    }
    co_return created;
}

void GatewayRepository::switchSession(std::optional<QString> key) {
    // Without a key the current session stays, but changed is still emitted and its history is
    // loaded again.
    if (key)
        _sessionKey = *key;
    emit changed();
    beginHistoryLoad();
}

QCoro::Task<void> GatewayRepository::deleteSession(QString agentId, QString key) {
    QPointer<GatewayRepository> self(this);
    Json params{{"key", toStd(key)}};
    putAgentId(params, agentId);
    params["deleteTranscript"] = true;
    co_await requestKnown(QStringLiteral("sessions.delete"), params);
    if (!self)
        co_return;
    // Every entry with this key is dropped locally, and the current key is cleared when it named
    // the deleted session.
    QList<GatewaySessionEntry> next = _sessions;
    next.removeIf([&](const GatewaySessionEntry& e) { return e.key == key; });
    _sessions = next;
    if (_sessionKey == key)
        _sessionKey.reset();
    emit changed();
}

QCoro::Task<void> GatewayRepository::updateSessionLabel(QString agentId, QString label, QString key) {
    const QString trimmed = label.trimmed();
    if (trimmed.isEmpty())
        throw ArgumentError(QStringLiteral("label"), QCoreApplication::translate("GatewayRepositorySessions", "标签不能为空"));
    QString agent = agentId;
    // With no agent id given, it is taken from the cached entry with the same key. If that entry
    // has none, or no entry matches, the id stays empty and putAgentId sends none.
    if (agent.isEmpty())
        for (const GatewaySessionEntry& e : _sessions)
            if (e.key == key) {
                agent = e.agentId.value_or(QString());
                break;
            }
    // A failed patch has already been logged by _patchSessionLabel and becomes a GatewayStateError
    // here; a failing reread after a successful patch throws as it is.
    if (!co_await _patchSessionLabel(agent, trimmed, key))
        throw GatewayStateError(QCoreApplication::translate("GatewayRepositorySessions", "更新会话标签失败"));
    co_await listSessions();
}

QCoro::Task<bool> GatewayRepository::_patchSessionLabel(QString agentId, QString label, QString key) {
    Json params{{"key", toStd(key)}};
    putAgentId(params, agentId);
    params["label"] = toStd(label);
    try {
        co_await requestKnown(QStringLiteral("sessions.patch"), params);
        co_return true;
    } catch (const std::exception& e) {
        qCWarning(lcRepository) << "patchSession failed:" << e.what();
        co_return false;
    }
}

QCoro::Task<void> GatewayRepository::setSessionConfig(std::optional<QString> model,
                                                      std::optional<QString> thinkingLevel) {
    // Nothing is sent when neither value is given or no session is current.
    if ((!model && !thinkingLevel) || !_sessionKey)
        co_return;
    QPointer<GatewayRepository> self(this);
    Json params{{"key", toStd(*_sessionKey)}};
    // Only the values given are sent and stored. For example, a model alone leaves the stored
    // thinking level as it was.
    if (model)
        params["model"] = toStd(*model);
    if (thinkingLevel)
        params["thinkingLevel"] = toStd(*thinkingLevel);
    try {
        // The answer is not logged: the session entry in it may carry a preview of the chat.
        co_await requestKnown(QStringLiteral("sessions.patch"), params);
    } catch (const std::exception& e) {
        qCWarning(lcRepository) << "setSessionConfig failed:" << e.what();
        // Rethrown after logging, so the stored model and thinking level change only after the
        // gateway has accepted the patch.
        throw;
    }
    if (!self)
        co_return;
    if (model)
        _model = *model;
    if (thinkingLevel)
        _thinkingLevel = *thinkingLevel;
    emit changed();
    qCInfo(lcRepository).noquote() << "Successfully updated session config: model=" + _model.value_or(QString()) +
                                          ", thinkingLevel=" + _thinkingLevel;
}

QCoro::Task<void> GatewayRepository::listModels() {
    if (!_connected)
        co_return;
    QPointer<GatewayRepository> self(this);
    try {
        const Json response = co_await requestKnown(QStringLiteral("models.list"));
        if (!self)
            co_return;
        QList<Json> models;
        // Only the entries of a "models" array are kept; an answer without one replaces _models
        // with an empty list.
        if (const auto it = response.find("models"); it != response.end() && it->is_array())
            for (const Json& m : *it)
                models << m;
        _models = models;
        emit changed();
    } catch (const std::exception& e) {
        // A failed request leaves _models as it was, and a destroyed repository returns before any
        // signal.
        if (!self)
            co_return;
        qCWarning(lcRepository) << "listModels failed:" << e.what();
    }
    emit changed();
}
