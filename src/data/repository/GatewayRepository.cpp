/*
 * Runs the connection side of GatewayRepository: creating, adopting and retiring GatewaySession
 * objects, turning their pushes and disconnects into observable state, and routing gateway events
 * to their handlers. connect and reconnect go through _connectWithMark, which resets state and
 * awaits _ensureSession. A new session replaces the current one only after its handshake succeeds,
 * or after a failure when it is kept for its own retries. _markConnected runs once the session is
 * ready, from that path or from a hello snapshot push, then follows approvals, reads the main
 * session key, loads history and subscribes to sessions. _runBusyOperation gives the cron and
 * skill calls their shared busy and error frame.
 */
#include "data/repository/GatewayRepository.h"

#include "data/service/GatewayErrors.h"
#include "data/service/GatewaySession.h"
#include "data/service/GrantedScopes.h"
#include "data/service/OpenClawProtocolCatalog.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRepository, "GatewayRepository")

GatewayRepository::GatewayRepository(std::function<DeviceIdentity()> identity, QObject* parent)
    : QObject(parent), _identity(std::move(identity)),
      _sessionFactory([this](const GatewayConnectConfig& config, GatewayPushHandler onPush,
                             GatewayDisconnectHandler onDisconnect) {
          return defaultGatewaySessionFactory(config, _identity, std::move(onPush), std::move(onDisconnect));
      }) {
    // Single-shot: it fires once for the next expiry, and showing the list sets it again.
    _execApprovalExpiry.setSingleShot(true);
    QObject::connect(&_execApprovalExpiry, &QTimer::timeout, this, &GatewayRepository::_dropExpiredExecApprovals);
}

// dispose is idempotent, so an earlier explicit dispose makes this a no-op.
GatewayRepository::~GatewayRepository() { dispose(); }

QVariantList GatewayRepository::sessionList() const {
    QVariantList out;
    for (const GatewaySessionEntry& e : _sessions)
        out << QVariantMap{{"key", e.key}, {"name", e.shownName()}, {"agentId", e.agentId.value_or(QString())}};
    return out;
}

std::optional<QStringList> GatewayRepository::grantedScopes() const {
    return _hello ? grantedScopesFromHello(_hello->auth) : std::nullopt;
}

bool GatewayRepository::allows(const QString& scope) const {
    // When no hello is held, or its auth yields no scope list, the configured scopes are used.
    // With no hello and configured ["operator.read"], only "operator.read" is allowed; a hello
    // granting "operator.admin" allows every scope.
    const QStringList scopes = grantedScopes().value_or(_config ? _config->scopes : QStringList());
    return scopes.contains(scope) || scopes.contains(QStringLiteral("operator.admin"));
}

QCoro::Task<void> GatewayRepository::connect(GatewayConnectConfig config) {
    return _connectWithMark(std::move(config), false);
}

QCoro::Task<void> GatewayRepository::reconnect() {
    // The coroutine can resume after the repository is deleted; self turns null then, and no
    // member may be touched.
    QPointer<GatewayRepository> self(this);
    if (!_config) {
        qCWarning(lcRepository) << "Manual reconnect failed: no gateway configured";
    } else {
        co_await _connectWithMark(*_config, true);
        if (!self)
            co_return;
    }
    // Still not connected after the attempt: clear both flags, keeping any message already set and
    // otherwise giving a generic failure text.
    if (!_connected) {
        _reconnecting = false;
        _connecting = false;
        if (!_statusMessage)
            _statusMessage = tr("重连失败，请确认 OpenClaw Gateway 正在运行");
        emit changed();
    }
}

QCoro::Task<void> GatewayRepository::_connectWithMark(GatewayConnectConfig config, bool reconnecting) {
    QPointer<GatewayRepository> self(this);
    // The state is reset and announced before the first await, so screens show the attempt at once
    // and approvals of the old connection are gone.
    _manualDisconnect = false;
    _connecting = true;
    _connected = false;
    _reconnecting = reconnecting;
    _statusMessage = reconnecting ? std::optional(tr("正在重新连接网关…")) : std::nullopt;
    _runId.clear();
    _clearExecApprovals();
    emit changed();
    try {
        co_await _ensureSession(config);
        if (!self)
            co_return;
        // The config check skips marking when a later connect replaced the config meanwhile. The
        // _connected check skips it when a snapshot push already marked this session.
        if (!_connected && _config == config)
            co_await _markConnected();
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        // The failure is logged and swallowed, so connect and reconnect never throw to their
        // callers.
        qCWarning(lcRepository) << "Connect failed in ViewModel:" << e.what();
        _connecting = false;
        _reconnecting = false;
        _statusMessage.reset();
        emit changed();
    }
}

QCoro::Task<bool> GatewayRepository::_ensureSession(GatewayConnectConfig config, OnRefusal onRefusal,
                                                    std::function<bool()> stillWanted) {
    QPointer<GatewayRepository> self(this);
    // dispose clears this flag, so a handshake that finishes after dispose retires its session
    // instead of adopting it.
    _alive = true;
    // Same config with a session already held: that session is reused, and its connect is awaited
    // instead of building a new one.
    if (_config == config && _session) {
        co_await _session->connect();
        co_return true;
    }
    // The callbacks act only while their own session is the current or pending one.
    auto bound = std::make_shared<GatewaySession*>(nullptr);
    std::unique_ptr<GatewaySession> candidate = _sessionFactory(
        config,
        [self, bound](const GatewayPush& push) {
            if (!self)
                return;
            // A push from the pending session is handled with fromPending true: its hello is
            // stored, but the connection is not marked ready before the session is adopted.
            if (*bound == self->_session.get())
                self->_handlePush(push, false);
            else if (*bound == self->_pendingSession)
                self->_handlePush(push, true);
        },
        [self, bound](const QString& reason) {
            // Only the current session's disconnect counts. A pending session's failure arrives as
            // the exception of its connect.
            if (self && *bound == self->_session.get())
                self->_handleDisconnect(reason);
        });
    *bound = candidate.get();
    GatewaySession* old = _session.get();
    // Whether the old session worked is captured before the await, for the refusal case below.
    const bool oldReady = old && old->state() == GatewaySessionState::ready;
    _pendingSession = candidate.get();

    std::exception_ptr failure;
    try {
        co_await candidate->connect();
    } catch (...) {
        failure = std::current_exception();
    }
    // With the repository gone, only the candidate can still be shut down.
    if (!self) {
        co_await candidate->shutdown();
        co_return false;
    }
    // Cleared only if it is still ours: a later _ensureSession may have set its own pending
    // session meanwhile.
    if (_pendingSession == candidate.get())
        _pendingSession = nullptr;

    if (!failure) {
        // Disposed or no longer wanted during the handshake: the candidate is retired and the
        // current session stays untouched.
        if (!_alive || (stillWanted && !stillWanted())) {
            _retireSession(std::move(candidate), "Retiring superseded gateway session failed: ");
            co_return false;
        }
        std::unique_ptr<GatewaySession> previous = std::exchange(_session, std::move(candidate));
        _config = config;
        if (previous)
            _retireSession(std::move(previous), "Retiring superseded gateway session failed: ");
        co_return true;
    }
    // Drop when asked to, or when the old session was ready and is still current. Otherwise the
    // failed session is adopted.
    if (onRefusal == OnRefusal::drop || (oldReady && _session.get() == old)) {
        // The working connection stays; the failed newcomer goes.
        _retireSession(std::move(candidate), "Retiring superseded gateway session failed: ");
    } else {
        // Adopted anyway, so that its own back-off keeps trying.
        std::unique_ptr<GatewaySession> previous = std::exchange(_session, std::move(candidate));
        _config = config;
        // The old hello belongs to the replaced session and must not describe this gateway.
        _hello.reset();
        if (previous)
            _retireSession(std::move(previous), "Retiring superseded gateway session failed: ");
    }
    // Both refusal branches rethrow, so callers still see the handshake failure.
    std::rethrow_exception(failure);
}

void GatewayRepository::_retireSession(std::unique_ptr<GatewaySession> session, const char* failureLog) {
    // A coroutine lambda started at once and not awaited. It owns the session by value, so the
    // session lives until shutdown ends; a shutdown failure is only logged, and deleteLater leaves
    // the deletion to the event loop.
    [](std::unique_ptr<GatewaySession> retired, const char* log) -> QCoro::Task<void> {
        try {
            co_await retired->shutdown();
        } catch (const std::exception& e) {
            qCWarning(lcRepository) << log << e.what();
        }
        retired.release()->deleteLater();
    }(std::move(session), failureLog);
}

QCoro::Task<void> GatewayRepository::_markConnected() {
    // Runs only for a ready session. It does nothing when already connected and no connect is
    // pending; connectIfAccepted clears _connected to run it again.
    if (!_session || _session->state() != GatewaySessionState::ready || (_connected && !_connecting))
        co_return;
    QPointer<GatewayRepository> self(this);
    _connecting = false;
    _reconnecting = false;
    _connected = true;
    _statusMessage.reset();
    _historyLoading = false;
    emit changed();
    _startFollowingExecApprovals();
    // A listener may delete the repository inside this signal, hence the check after it.
    emit connectionReady();
    if (!self)
        co_return;
    try {
        // On failure the old _sessionKey stays, and history and subscriptions still go ahead
        // below.
        const QString key = co_await mainSessionKey();
        if (!self)
            co_return;
        _sessionKey = key;
        emit changed();
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        qCWarning(lcRepository) << "Failed to initialize main session:" << e.what();
    }
    // A run still set here was streaming when the connection was lost (a new connection clears it).
    _runToConfirm = _runId;
    beginHistoryLoad();
    _subscribeSessions();
}

void GatewayRepository::_handleDisconnect(const QString& reason) {
    // A disconnect asked for by the user is not announced as a loss.
    if (_manualDisconnect)
        return;
    // The session key and list are cleared only when the connection was up; every loss still
    // counts as reconnecting.
    const bool wasUp = _connected || _connecting;
    _connecting = false;
    _connected = false;
    _reconnecting = true;
    if (wasUp) {
        _sessionKey.reset();
        _sessions.clear();
    }
    _clearExecApprovals();
    // A message over the gateway's declared size limit gets its own text.
    _statusMessage = reason == gatewayOversizedMessageReason()
                         ? tr("网关发来的消息超出其声明的大小上限，连接已断开，正在自动重连…")
                         : tr("与网关的连接已断开，正在自动重连…");
    qCInfo(lcRepository) << "Gateway session disconnected:" << reason;
    emit changed();
}

QCoro::Task<void> GatewayRepository::disconnect() {
    qCInfo(lcRepository) << "Disconnecting  server";
    // Set first, so a disconnect reported while shutting down is ignored by _handleDisconnect.
    _manualDisconnect = true;
    _sessionKey.reset();
    _sessions.clear();
    _connected = false;
    _connecting = false;
    _reconnecting = false;
    _historyLoading = false;
    _statusMessage.reset();
    _clearExecApprovals();
    // Announced before the shutdown await, so screens update at once.
    emit changed();
    // With _session null, the old session's callbacks no longer match and stop acting.
    std::unique_ptr<GatewaySession> old = std::move(_session);
    _pendingSession = nullptr;
    _config.reset();
    _hello.reset();
    if (!old)
        co_return;
    try {
        co_await old->shutdown();
    } catch (const std::exception& e) {
        qCWarning(lcRepository) << "Shutting down gateway session failed:" << e.what();
    }
    old.release()->deleteLater();
}

QCoro::Task<GatewayOperationResult<HelloOk>> GatewayRepository::probeServer(GatewayConnectConfig config) {
    // A probe builds its own connection through probeGateway and leaves the repository's state
    // alone.
    auto result = co_await probeGateway(std::move(config), _identity);
    if (!result.ok)
        qCWarning(lcRepository) << "Gateway probe failed:" << result.error->what();
    co_return result;
}

namespace {
GatewayOperationResult<HelloOk> notAdopted() {
    return GatewayOperationResult<HelloOk>::failure(
        GatewayResponseError(QStringLiteral("UNAVAILABLE"), QStringLiteral("the connection was given up")));
}
} // namespace

QCoro::Task<GatewayOperationResult<HelloOk>> GatewayRepository::connectIfAccepted(GatewayConnectConfig config,
                                                                                  std::function<bool()> stillWanted) {
    QPointer<GatewayRepository> self(this);
    bool adopted = false;
    try {
        // OnRefusal::drop: a failed handshake never replaces the current session.
        adopted = co_await _ensureSession(config, OnRefusal::drop, stillWanted);
    } catch (...) {
        GatewayOperationResult<HelloOk> refused =
            GatewayOperationResult<HelloOk>::failure(gatewayConnectFailure(std::current_exception()));
        qCWarning(lcRepository) << "Gateway connect failed:" << refused.error->what();
        co_return refused;
    }
    // Adopted but without a hello (no snapshot came from the pending session) counts as not
    // adopted.
    if (!adopted || !self || !_hello)
        co_return notAdopted();
    _manualDisconnect = false;
    _reconnecting = false;
    _runId.clear();
    _clearExecApprovals();
    // What the previous connection had shown goes; the new one fills it again.
    _connected = false;
    co_await _markConnected();
    if (!self || !_hello)
        co_return notAdopted();
    co_return GatewayOperationResult<HelloOk>::success(*_hello);
}

QCoro::Task<Json> GatewayRepository::requestKnown(QString method, std::optional<Json> params,
                                                  std::optional<std::chrono::milliseconds> timeout) {
    co_return co_await _sessionForKnown(method).request(method, std::move(params), timeout);
}

GatewaySession& GatewayRepository::_sessionForKnown(const QString& method) const {
    // The catalogue is checked first: an unknown method is an ArgumentError even when no gateway
    // is configured.
    if (!OpenClawProtocolCatalog::supportsMethod(method))
        throw ArgumentError(QStringLiteral("method"), QStringLiteral("Not in the OpenClaw protocol catalog: ") + method);
    if (!_session)
        throw GatewayStateError(QStringLiteral("OpenClaw Gateway is not configured"));
    return *_session;
}

void GatewayRepository::_handlePush(const GatewayPush& push, bool fromPending) {
    if (const auto* snapshot = std::get_if<GatewayPushSnapshot>(&push)) {
        // Stored even from a pending session, so connectIfAccepted can return it after adoption.
        _hello = snapshot->hello;
        qCDebug(lcRepository) << "snapshot:" << QString::fromStdString(snapshot->hello.snapshot.sessionDefaults.dump());
        // _markConnected's task is started and not awaited here.
        if (!fromPending)
            _markConnected();
    } else if (const auto* event = std::get_if<GatewayPushEvent>(&push)) {
        _handleGatewayEvent(event->event, event->payload);
    }
    // Nothing is announced after dispose.
    if (!_disposed)
        emit pushEvent(push);
}

void GatewayRepository::_handleGatewayEvent(const QString& event, const Json& payload) {
    // A null payload is dropped for every event name.
    if (payload.is_null())
        return;
    if (event == QLatin1String("chat"))
        _handleChatEvent(payload);
    else if (event == QLatin1String("agent"))
        _handleAgentEvent(payload);
    else if (event == QLatin1String("session.message"))
        _handleSessionMessageEvent(payload);
    else if (event == QLatin1String("sessions.changed"))
        _handleSessionsChanged();
    else if (event == QLatin1String("exec.approval.requested"))
        _handleExecApprovalRequested(payload);
    else if (event == QLatin1String("exec.approval.resolved"))
        _handleExecApprovalResolved(payload);
    else if (event == QLatin1String("cron"))
        _handleCronEvent(payload);
}

// Idempotent. It announces nothing and leaves the connection flags as they are.
void GatewayRepository::dispose() {
    if (_disposed)
        return;
    _alive = false;
    _disposed = true;
    _pendingSession = nullptr;
    _config.reset();
    _hello.reset();
    if (_session)
        _retireSession(std::move(_session), "Shutting down gateway session failed: ");
}

QCoro::Task<bool> GatewayRepository::_runBusyOperation(bool& busy, std::optional<QString>& error,
                                                       void (GatewayRepository::*notify)(), const char* kind,
                                                       std::function<QCoro::Task<void>()> action) {
    // A call made while busy returns false at once and leaves the error of the running call in
    // place.
    if (busy)
        co_return false;
    QPointer<GatewayRepository> self(this);
    busy = true;
    error.reset();
    // notify is a member-function pointer to the signal of this family.
    emit(this->*notify)();
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    // busy and error are members: gone with the repository.
    if (!self)
        co_return false;
    if (failure) {
        // The error text comes from _failureDescription, so the screens show the gateway's own
        // message when there is one.
        error = _failureDescription(failure);
        qCWarning(lcRepository).noquote() << kind << "operation failed:" << *error;
    }
    busy = false;
    emit(this->*notify)();
    // True exactly when the action did not throw.
    co_return !failure;
}
