/*
 * Keeps one authenticated WebSocket connection to a gateway, matches requests to responses, and
 * reconnects with backoff. connect() opens a socket, waits for the challenge nonce, sends a signed
 * "connect" request and pushes the resulting hello to the owner. request() and requestPayload()
 * await connect(), then send a "req" frame whose id keys a _pending entry until its "res" arrives
 * or its timer fires. A generation counter, bumped by each attempt, disconnect and shutdown, tags
 * sockets, requests and timers so older ones are ignored. A tick watchdog treats silence as a lost
 * connection.
 */
#include "data/service/GatewaySession.h"

#include "data/service/GatewayErrors.h"
#include "data/service/GatewayFrame.h"
#include "data/service/IOWebSocketGatewaySocket.h"
#include "util/AppVersion.h"
#include "util/DeviceIdentity.h"
#include "util/Timeout.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>
#include <cmath>
#include <limits>

// Frames are traced under their own category, which logs from info level by default, so the
// qCDebug frame traces below stay off unless that category is enabled.
Q_LOGGING_CATEGORY(lcSession, "GatewaySession")
Q_LOGGING_CATEGORY(lcGatewayFrames, "GatewaySession.frames", QtInfoMsg)

namespace {

// Sent as the client's display name in every connect request.
const QString kDisplayName = QStringLiteral("kelvarDesk-Windows");
// The largest incoming message until the hello names the gateway's own limit ("policy"."maxPayload"), which
// is this on the gateways we know. Whatever the limit, a quarter more is allowed for the frame around a
// payload; a larger message is refused before it is read.
constexpr quint64 kDefaultMaxPayload = 25 * 1024 * 1024;

// With the default, 26,214,400 + 6,553,600 gives a limit of 32,768,000 bytes.
quint64 incomingLimit(quint64 maxPayload) {
    return maxPayload + maxPayload / 4;
}

// Timers are released from inside their own signal at times, so they are deleted later, never in place.
void dropTimer(std::unique_ptr<QTimer>& timer) {
    if (timer) {
        timer->stop();
        // The unique_ptr is empty at once, so any later check for a running timer sees none, while
        // the object itself survives until the event loop deletes it.
        timer.release()->deleteLater();
    }
}

// Only an explicit boolean false counts as failure; a missing or non-boolean "ok" is treated as
// success.
bool isFailure(const Json& response) {
    const auto ok = response.find("ok");
    return ok != response.end() && ok->is_boolean() && !ok->get<bool>();
}

// The error a failed response stands for; a malformed "error" object gives a generic failure.
std::exception_ptr responseError(const Json& response) {
    const auto error = response.find("error");
    if (error != response.end() && error->is_object()) {
        const auto code = error->find("code");
        const auto message = error->find("message");
        // Both code and message must be strings; details of any type are passed on, and the
        // GatewayResponseError constructor replaces a non-object with {}.
        if (code != error->end() && code->is_string() && message != error->end() && message->is_string()) {
            const auto details = error->find("details");
            return std::make_exception_ptr(GatewayResponseError(
                toQString(code->get<std::string>()), toQString(message->get<std::string>()),
                details != error->end() ? *details : Json::object()));
        }
    }
    return std::make_exception_ptr(std::runtime_error("gateway request failed: malformed error response"));
}

// "payload" as an object: absent gives {}, a string holding an object is that object; else nothing.
std::optional<Json> payloadObject(const Json& response, bool absentIsEmpty) {
    const auto payload = response.find("payload");
    // A null payload is treated like an absent one.
    if (payload == response.end() || payload->is_null())
        return absentIsEmpty ? std::optional(Json::object()) : std::nullopt;
    if (payload->is_object())
        return *payload;
    if (payload->is_string()) {
        // A string payload is parsed as JSON text; a string that does not hold an object gives
        // nothing.
        Json parsed = parseJsonOrDiscarded(payload->get<std::string>());
        if (parsed.is_object())
            return parsed;
    }
    return std::nullopt;
}

// Matched by suffix after lowering case, so "authToken", "bootstrapToken", "Password" and
// "deviceApiKey" all count.
bool namesSecret(const std::string& key) {
    const QString name = toQString(key).toLower();
    return name.endsWith(QLatin1String("token")) || name.endsWith(QLatin1String("password")) ||
           name.endsWith(QLatin1String("secret")) || name.endsWith(QLatin1String("apikey"));
}

// The frame as the trace shows it: every text under a key that names a secret replaced.
Json withSecretsHidden(Json value) {
    if (value.is_object()) {
        for (auto& [key, item] : value.items())
            item = item.is_string() && namesSecret(key) ? Json("<redacted>") : withSecretsHidden(std::move(item));
    } else if (value.is_array()) {
        for (Json& item : value)
            item = withSecretsHidden(std::move(item));
    }
    return value;
}

// The default identity provider: with none given, each attempt throws this from _sendConnect once
// the nonce arrives, and connect() handles it like any other failed attempt, including scheduling
// a reconnect.
DeviceIdentity noIdentity() {
    throw GatewayStateError(QStringLiteral("device identity unavailable"));
}

} // namespace

// The reconnect delay starts at the initial backoff, and the tick interval stays the configured
// one until a hello overrides it.
GatewaySession::GatewaySession(QString url, Credentials credentials, GatewayConnectOptions options,
                               std::optional<QString> tlsFingerprint, GatewayPushHandler onPush,
                               GatewayDisconnectHandler onDisconnect, GatewayTimings timings,
                               IdentityProvider identity)
    : _url(std::move(url)), _credentials(std::move(credentials)), _options(std::move(options)),
      _tlsFingerprint(std::move(tlsFingerprint)), _onPush(std::move(onPush)),
      _onDisconnect(std::move(onDisconnect)), _timings(timings),
      _identity(identity ? std::move(identity) : IdentityProvider(noIdentity)),
      _reconnectDelay(timings.backoffInitial), _tickIntervalMs(timings.tickIntervalMs) {}

GatewaySession::~GatewaySession() {
    // Turning reconnect off and bumping the generation first makes any late socket signal, timer
    // callback or resumed attempt see itself as stale before pending requests and connect waiters
    // are released.
    _autoReconnect = false;
    ++_generation;
    dropTimer(_reconnectTimer);
    dropTimer(_tickTimer);
    _failPending(QStringLiteral("gateway session shutdown"));
    _releaseWaiters(nullptr);
}

QCoro::Task<void> GatewaySession::connect() {
    // Already connected: there is nothing to do.
    if (_state == GatewaySessionState::ready && _socket)
        co_return;
    // A caller that arrives while an attempt runs waits on that attempt, resuming on its success
    // or failing with its error.
    if (_connecting) {
        Completion<> waiter;
        _connectWaiters.push_back(waiter);
        co_await waiter;
        co_return;
    }
    const qint64 generation = ++_generation;
    _connecting = true;
    _connectingGeneration = generation;
    // Coming back from disconnected or reconnecting is reported as reconnecting; starting from any
    // other state is reported as connecting.
    _state = _state == GatewaySessionState::disconnected || _state == GatewaySessionState::reconnecting
                 ? GatewaySessionState::reconnecting
                 : GatewaySessionState::connecting;
    _autoReconnect = true;
    dropTimer(_reconnectTimer);
    _disposeSocket(false); // not awaited: the old socket closes in the background
    // A fresh completion per attempt, so a nonce from an earlier socket can never satisfy this
    // attempt.
    _challenge = Completion<QString>();

    // The session may be deleted while this coroutine is suspended; the QPointer lets it detect
    // that before touching any member.
    QPointer<GatewaySession> self(this);
    std::exception_ptr failure;
    std::optional<HelloOk> hello;
    try {
        const auto limit = _timings.attempt;
        // One limit bounds the whole attempt (socket open, challenge and connect request), on top
        // of the challenge and connect-request limits inside it.
        hello = co_await withTimeout(_attempt(generation), limit,
                                     [limit] { return GatewayTimeoutError(timeoutText(limit)); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        throw GatewayStateError(QStringLiteral("gateway session shutdown"));

    if (!failure) {
        // A success from an attempt that a disconnect or shutdown has since superseded is
        // discarded rather than marking the session ready.
        if (_generation == generation) {
            _state = GatewaySessionState::ready;
            _readySince.start();
            // Sequence tracking restarts with each connection, so the first event after a connect
            // never reports a gap.
            _lastSeq.reset();
            _startTickWatchdog(generation);
            _onPush(GatewayPushSnapshot{*hello});
            _releaseWaiters(nullptr);
        }
        _finishAttempt(generation);
        co_return;
    }

    const QString text = gatewayErrorText(failure);
    qCDebug(lcSession) << "connect attempt failed:" << text;
    // Only the current attempt tears down the socket, fails the waiters and notifies; a stale one
    // still asks for a reconnect and rethrows to its own caller.
    if (_generation == generation) {
        _disposeSocket(false);
        _releaseWaiters(failure);
        _onDisconnect(text);
    }
    _scheduleReconnect();
    _finishAttempt(generation);
    std::rethrow_exception(failure);
}

void GatewaySession::_finishAttempt(qint64 generation) {
    // Only the attempt that set the flag clears it; an abandoned one must not free a newer attempt's slot.
    if (_connectingGeneration == generation)
        _connecting = false;
}

// Handlers are connected before the socket is stored or awaited, so a challenge sent right after
// the open already finds the completion that connect() reset.
QCoro::Task<HelloOk> GatewaySession::_attempt(qint64 generation) {
    QPointer<GatewaySession> self(this);
    auto socket = std::make_unique<IOWebSocketGatewaySocket>(QUrl(_url), _tlsFingerprint.value_or(QString()));
    // Until the hello names its own maximum, the default limit of 32,768,000 bytes applies.
    socket->setMaxIncomingMessageSize(incomingLimit(kDefaultMaxPayload));
    Completion<> ready = socket->ready();
    _listen(socket.get(), generation);
    _socket = std::move(socket);
    co_await ready;
    // A disconnect or shutdown during the open has bumped the generation, which makes this attempt
    // stale.
    if (!self || _generation != generation)
        throw GatewayStateError(QStringLiteral("stale gateway generation"));
    _state = GatewaySessionState::authenticating;
    co_return co_await _sendConnect(generation);
}

QCoro::Task<HelloOk> GatewaySession::_sendConnect(qint64 generation) {
    QPointer<GatewaySession> self(this);
    if (!_challenge)
        throw GatewayStateError(QStringLiteral("challenge unavailable"));
    const auto limit = _timings.challenge;
    // Waits for the nonce from the gateway's challenge event; a socket that closes first fails
    // this wait through _failPending, and silence past the challenge limit throws a timeout.
    const QString nonce =
        co_await withTimeout(*_challenge, limit, [limit] { return GatewayTimeoutError(timeoutText(limit)); });
    if (!self || _generation != generation)
        throw GatewayStateError(QStringLiteral("stale gateway generation"));

    // Identity and signing time are taken after the nonce arrives, so signedAt is never earlier
    // than the challenge.
    const DeviceIdentity identity = _identity();
    const qint64 signedAt = QDateTime::currentMSecsSinceEpoch();
    const Json params = _connectParams(identity, nonce, signedAt);
    const Json response =
        co_await _sendFrame(QStringLiteral("connect"), params, _timings.connectRequest, generation);
    if (!self)
        throw GatewayStateError(QStringLiteral("gateway session shutdown"));
    if (isFailure(response))
        std::rethrow_exception(responseError(response));
    const std::optional<Json> payload = payloadObject(response, false);
    if (!payload)
        throw GatewayStateError(QStringLiteral("connect failed (missing payload)"));
    HelloOk hello = HelloOk::fromJson(*payload);
    const auto tick = hello.policy.find("tickIntervalMs");
    // A positive interval from the policy replaces the configured one but never drops below the
    // floor; with a floor of 1000 and a hello that says 250, ticks are expected every 1000 ms.
    if (tick != hello.policy.end() && tick->is_number() && tick->get<double>() > 0)
        _tickIntervalMs = std::max(tick->get<double>(), _timings.tickIntervalFloorMs);
    const auto maxPayload = hello.policy.find("maxPayload");
    // A maxPayload below 1 is ignored; a larger one is capped at 1e12 and truncated to whole bytes
    // before a quarter is added, so 1,000,000 gives a limit of 1,250,000.
    if (_socket && maxPayload != hello.policy.end() && maxPayload->is_number() &&
        maxPayload->get<double>() >= 1)
        _socket->setMaxIncomingMessageSize(incomingLimit(quint64(std::min(maxPayload->get<double>(), 1e12))));
    co_return hello;
}

Json GatewaySession::_connectParams(const DeviceIdentity& identity, const QString& nonce,
                                    qint64 signedAt) const {
    // The signed text carries the device token if there is one, else the bootstrap token, else
    // empty text; a password is never part of it.
    const QString signedToken = _credentials.token.value_or(_credentials.bootstrapToken.value_or(QString()));
    const QString text = identity.buildAuthPayload(_options.clientId, _options.clientMode, nonce,
                                                   _options.role, _options.scopes, signedAt, signedToken);
    Json params = Json::object();
    // Equal bounds, so the gateway has to speak exactly this protocol version.
    params["minProtocol"] = kProtocolVersion;
    params["maxProtocol"] = kProtocolVersion;
    // The platform and family the identity signs, which a gateway that paired it has pinned.
    params["client"] = Json{{"id", toStd(_options.clientId)},
                            {"displayName", toStd(kDisplayName)},
                            {"version", KELVARDESK_VERSION},
                            {"platform", toStd(identity.platform)},
                            {"mode", toStd(_options.clientMode)},
                            {"deviceFamily", toStd(identity.deviceFamily)}};
    params["caps"] = toJsonArray(_options.caps);
    params["locale"] = toStd(QLocale::system().name());
    params["userAgent"] = toStd(QSysInfo::prettyProductName());
    params["role"] = toStd(_options.role);
    params["scopes"] = toJsonArray(_options.scopes);
    // Permissions are sent only when some are set; an empty map leaves the key out.
    if (!_options.permissions.isEmpty()) {
        Json permissions = Json::object();
        for (auto it = _options.permissions.cbegin(); it != _options.permissions.cend(); ++it)
            permissions[toStd(it.key())] = it.value();
        params["permissions"] = permissions;
    }
    // At most one credential is sent, preferring password, then token, then bootstrap token; with
    // none of them the "auth" key is left out.
    if (_credentials.password)
        params["auth"] = Json{{"password", toStd(*_credentials.password)}};
    else if (_credentials.token)
        params["auth"] = Json{{"token", toStd(*_credentials.token)}};
    else if (_credentials.bootstrapToken)
        params["auth"] = Json{{"bootstrapToken", toStd(*_credentials.bootstrapToken)}};
    // The signature covers the text built above from client id, mode, nonce, role, scopes, signing
    // time and token; the same nonce and signedAt are sent alongside it.
    params["device"] = Json{{"id", toStd(identity.deviceId)},
                            {"publicKey", toStd(identity.publicKey)},
                            {"signature", toStd(identity.signPayload(text))},
                            {"signedAt", signedAt},
                            {"nonce", toStd(nonce)}};
    return params;
}

QCoro::Task<Json> GatewaySession::request(QString method, std::optional<Json> params,
                                          std::optional<std::chrono::milliseconds> timeout) {
    const Json response = co_await _answer(std::move(method), std::move(params), timeout);
    // An absent or null payload becomes {}, a string holding an object is unwrapped, and anything
    // else throws, such as a payload of [1,2].
    std::optional<Json> payload = payloadObject(response, true);
    if (!payload)
        throw GatewayDecodingError("payload is not an object");
    co_return std::move(*payload);
}

QCoro::Task<Json> GatewaySession::requestPayload(QString method, std::optional<Json> params,
                                                 std::optional<std::chrono::milliseconds> timeout) {
    const Json response = co_await _answer(std::move(method), std::move(params), timeout);
    const auto payload = response.find("payload");
    // Returns the payload whatever its type; a missing key gives null.
    co_return payload == response.end() ? Json() : *payload;
}

QCoro::Task<Json> GatewaySession::_answer(QString method, std::optional<Json> params,
                                          std::optional<std::chrono::milliseconds> timeout) {
    QPointer<GatewaySession> self(this);
    // Every request first makes sure of a connection, and while an attempt runs it waits on that
    // attempt.
    co_await connect();
    // connect() can return without a ready socket, for example when waiters are released by a
    // shutdown, so the state is checked again.
    if (!self || !_socket || _state != GatewaySessionState::ready)
        throw GatewayStateError(QStringLiteral("gateway socket unavailable"));
    const Json response =
        co_await _sendFrame(method, std::move(params), timeout.value_or(_timings.request), _generation);
    if (isFailure(response))
        std::rethrow_exception(responseError(response));
    co_return response;
}

QCoro::Task<Json> GatewaySession::_sendFrame(const QString& method, std::optional<Json> params,
                                             std::chrono::milliseconds timeout, qint64 generation) {
    if (!_socket)
        throw GatewayStateError(QStringLiteral("gateway socket unavailable"));
    // A fresh UUID per request is the id the gateway echoes back in its "res" frame.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto entry = std::make_shared<PendingRequest>();
    entry->generation = generation;
    entry->timer = std::make_shared<QTimer>();
    entry->timer->setSingleShot(true);
    // The timer holds only a weak reference and acts only while the map still holds this very
    // entry, so a request that was already answered or failed is not failed a second time.
    QObject::connect(entry->timer.get(), &QTimer::timeout, this, [this, id, weak = std::weak_ptr(entry)] {
        const auto current = weak.lock();
        if (current && _pending.value(id) == current) {
            _pending.remove(id);
            current->completion.fail(GatewayTimeoutError(QStringLiteral("gateway request timed out")));
        }
    });
    // The entry is registered and its timer started before the send, so even an immediate response
    // finds it.
    _pending.insert(id, entry);
    entry->timer->start(timeout);

    Json frame = Json::object();
    frame["type"] = "req";
    frame["id"] = toStd(id);
    frame["method"] = toStd(method);
    if (params)
        frame["params"] = std::move(*params);
    // Only the trace goes through the redacting copy; the frame that is sent keeps its secrets.
    qCDebug(lcGatewayFrames).noquote() << QString::fromStdString(withSecretsHidden(frame).dump());
    try {
        _socket->send(QString::fromStdString(frame.dump()));
    } catch (...) {
        entry->timer->stop();
        _pending.remove(id);
        throw;
    }
    Completion<Json> completion = entry->completion;
    co_return co_await completion;
}

void GatewaySession::_listen(IOWebSocketGatewaySocket* socket, qint64 generation) {
    // Each handler carries its socket's generation, so _handleRaw and _handleDisconnect ignore a
    // socket whose generation is no longer current.
    QObject::connect(socket, &IOWebSocketGatewaySocket::message, this,
                     [this, generation](const QByteArray& data) { _handleRaw(data, generation); });
    QObject::connect(socket, &IOWebSocketGatewaySocket::ended, this,
                     [this, generation](const QString& reason) { _handleDisconnect(reason, generation); });
}

void GatewaySession::_handleRaw(const QByteArray& data, qint64 generation) {
    if (_generation != generation)
        return;
    // Any frame, even one that is then dropped, counts as a sign of life for the tick watchdog.
    _lastFrameAt = QDateTime::currentDateTimeUtc();
    GatewayFrame frame = GatewayFrame::parse(data);
    switch (frame.kind) {
    case GatewayFrame::Kind::ignored:
        return;
    case GatewayFrame::Kind::response: {
        // take() removes the entry even when its generation does not match; an unknown id is
        // simply ignored.
        const auto entry = _pending.take(frame.id);
        if (!entry || entry->generation != generation)
            return;
        entry->timer->stop();
        entry->completion.complete(std::move(frame.frame));
        return;
    }
    case GatewayFrame::Kind::challenge:
        if (frame.nonce && _challenge && !_challenge->isDone())
            _challenge->complete(*frame.nonce);
        return;
    case GatewayFrame::Kind::event:
        if (frame.seq) {
            // A gap is reported only when seq jumps more than one past the last: after 5, a 7
            // reports a gap, while 6, a repeated 5 or a lower 3 do not. The max check keeps the +1
            // from overflowing.
            if (_lastSeq && *_lastSeq < std::numeric_limits<qint64>::max() && *_lastSeq + 1 < *frame.seq)
                _onPush(GatewayPushSeqGap{});
            // The last seq follows the newest value even when it went backwards.
            _lastSeq = frame.seq;
        }
        // An event without a name is not pushed, though its seq still counts.
        if (frame.event)
            _onPush(GatewayPushEvent{*frame.event, std::move(frame.payload)});
        return;
    }
}

void GatewaySession::_handleDisconnect(const QString& reason, qint64 generation) {
    // Disconnects from stale sockets and those arriving during or after a shutdown are ignored.
    if (_generation != generation || _state == GatewaySessionState::shuttingDown ||
        _state == GatewaySessionState::idle)
        return;
    // Bumping the generation first makes any late frame or timer from this connection stale.
    ++_generation;
    _state = GatewaySessionState::disconnected;
    // Backoff resets only when the lost connection had been ready for at least the
    // stable-connection time; a connection that drops quickly keeps the grown delay.
    if (_readySince.isValid() && _readySince.elapsed() >= _timings.stableConnection.count())
        _reconnectDelay = _timings.backoffInitial;
    _readySince.invalidate();
    dropTimer(_tickTimer);
    _failPending(QStringLiteral("gateway connection closed: ") + reason);
    _disposeSocket(false);
    _onDisconnect(reason);
    _scheduleReconnect();
}

void GatewaySession::_startTickWatchdog(qint64 generation) {
    dropTimer(_tickTimer);
    _lastFrameAt = QDateTime::currentDateTimeUtc();
    // Falls back to the configured interval when the stored one is not positive.
    const double interval = _tickIntervalMs > 0 ? _tickIntervalMs : _timings.tickIntervalMs;
    _tickTimer = std::make_unique<QTimer>();
    QObject::connect(_tickTimer.get(), &QTimer::timeout, this, [this, generation, interval] {
        if (_generation != generation || _state != GatewaySessionState::ready)
            return;
        // Checked once per interval, so a connection silent for two intervals is dropped between
        // two and three intervals after its last frame; at 30,000 ms that means after 60,000 to
        // 90,000 ms of silence.
        if (_lastFrameAt && _lastFrameAt->msecsTo(QDateTime::currentDateTimeUtc()) >= 2 * interval)
            _handleDisconnect(QStringLiteral("gateway tick missed"), generation);
    });
    // Rounded to whole milliseconds, with a minimum of 1.
    _tickTimer->start(interval < 1 ? 1 : static_cast<int>(std::lround(interval)));
}

void GatewaySession::_scheduleReconnect() {
    // At most one reconnect is pending at a time, and none once reconnect has been turned off by
    // shutdown or destruction.
    if (!_autoReconnect || _reconnectTimer)
        return;
    const auto delay = _reconnectDelay;
    // The current delay is used now and the next one grows by the factor up to the maximum; with
    // 1000 ms, a factor of 2 and a maximum of 30000 ms the delays run 1000, 2000, 4000 and so on,
    // ending at 30000.
    _reconnectDelay =
        std::min(std::chrono::milliseconds(std::llround(double(delay.count()) * _timings.backoffFactor)),
                 _timings.backoffMax);
    _state = GatewaySessionState::reconnecting;
    _reconnectTimer = std::make_unique<QTimer>();
    _reconnectTimer->setSingleShot(true);
    QObject::connect(_reconnectTimer.get(), &QTimer::timeout, this, [this] {
        // The timer drops itself first, so a reconnect that fails inside connect() can schedule a
        // fresh one.
        dropTimer(_reconnectTimer);
        if (!_autoReconnect || _state == GatewaySessionState::ready)
            return;
        // The failed attempt has already scheduled the next one; only the log line is left to do.
        [](GatewaySession* session) -> QCoro::Task<void> {
            try {
                co_await session->connect();
            } catch (const std::exception& e) {
                qCDebug(lcSession) << "gateway reconnect failed:" << e.what();
            }
        }(this);
    });
    _reconnectTimer->start(delay);
}

QCoro::Task<void> GatewaySession::_disposeSocket(bool shutdown) {
    // The socket leaves the session at once, so a new attempt can store its own socket while this
    // one closes, and cutting its signals keeps its close from reaching _handleDisconnect.
    std::unique_ptr<IOWebSocketGatewaySocket> socket = std::move(_socket);
    if (socket)
        socket->disconnect(this);
    // Pending requests fail before the first await, with text that tells a shutdown apart from a
    // replaced socket.
    _failPending(shutdown ? QStringLiteral("gateway session shutdown")
                          : QStringLiteral("gateway socket replaced"));
    if (!socket)
        co_return;
    // The socket outlives the session if need be: it is deleted once closed (or abandoned after the limit).
    IOWebSocketGatewaySocket* closing = socket.release();
    try {
        // Waits at most the socket-close limit; a close that fails is logged and ignored.
        co_await closing->close(_timings.socketClose);
    } catch (const std::exception& e) {
        qCDebug(lcSession) << "gateway socket close ignored:" << e.what();
    }
    closing->deleteLater();
}

void GatewaySession::_failPending(const QString& text) {
    // The map is swapped out before any entry fails, so requests added while failing them are not
    // swept along.
    const auto pending = std::exchange(_pending, {});
    for (const auto& entry : pending) {
        entry->timer->stop();
        entry->completion.fail(GatewayStateError(text));
    }
    // A challenge wait that is still open fails too, which ends the attempt early.
    if (_challenge && !_challenge->isDone())
        _challenge->fail(GatewayStateError(text));
}

void GatewaySession::_releaseWaiters(std::exception_ptr error) {
    // Waiters are swapped out first, so one that calls connect() again joins a fresh list.
    for (Completion<>& waiter : std::exchange(_connectWaiters, {})) {
        if (error)
            waiter.fail(error);
        else
            waiter.complete();
    }
}

QCoro::Task<void> GatewaySession::shutdown() {
    QPointer<GatewaySession> self(this);
    _autoReconnect = false;
    // Stops reconnects and makes every in-flight attempt, request and timer stale before the
    // socket is closed.
    _state = GatewaySessionState::shuttingDown;
    ++_generation;
    // The connecting flag is cleared directly, so a connect() after shutdown starts its own
    // attempt instead of waiting on the abandoned one.
    _connecting = false;
    _reconnectDelay = _timings.backoffInitial;
    _readySince.invalidate();
    dropTimer(_reconnectTimer);
    dropTimer(_tickTimer);
    co_await _disposeSocket(true);
    // The session may be deleted during the close; nothing is touched then.
    if (!self)
        co_return;
    // Connect waiters resume without an error and find no ready session.
    _releaseWaiters(nullptr);
    // Idle makes any disconnect that still arrives be ignored until connect() is called again.
    _state = GatewaySessionState::idle;
}
