#pragma once

#include "data/service/GatewayConnectOptions.h"
#include "data/service/GatewayPush.h"
#include "data/service/GatewayTimings.h"
#include "util/Completion.h"
#include "util/Json.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IOWebSocketGatewaySocket;
struct DeviceIdentity;

// Every frame a session sends, as one line of JSON with its secrets (tokens, passwords, keys) hidden. Off
// unless named by a logging rule of its own; the app's debug level leaves it off, as frames hold what users write.
Q_DECLARE_LOGGING_CATEGORY(lcGatewayFrames)

enum class GatewaySessionState { idle, connecting, reconnecting, authenticating, ready, disconnected, shuttingDown };

// One logical connection to a gateway: the signed handshake, requests and responses, events handed to the owner,
// the heartbeat watchdog and reconnection with back-off until shut down. Every callback of an older socket, timer
// or attempt checks the generation it started in, so nothing stale can act.
class GatewaySession : public QObject {
    Q_OBJECT

public:
    // The one protocol version this client speaks (minProtocol = maxProtocol in the handshake).
    static constexpr int kProtocolVersion = 4;

    struct Credentials {
        std::optional<QString> token, password, bootstrapToken;
    };
    using IdentityProvider = std::function<DeviceIdentity()>;

    GatewaySession(QString url, Credentials credentials, GatewayConnectOptions options,
                   std::optional<QString> tlsFingerprint, GatewayPushHandler onPush,
                   GatewayDisconnectHandler onDisconnect, GatewayTimings timings = {},
                   IdentityProvider identity = {});
    ~GatewaySession() override;

    QCoro::Task<void> connect();
    // The response payload; an empty object when the gateway sent none.
    QCoro::Task<Json> request(QString method, std::optional<Json> params = std::nullopt,
                              std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // The response payload as sent, for the few methods that answer with a list: null when there was none.
    QCoro::Task<Json> requestPayload(QString method, std::optional<Json> params = std::nullopt,
                                     std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    QCoro::Task<void> shutdown();

    GatewaySessionState state() const { return _state; }
    double tickIntervalMs() const { return _tickIntervalMs; }

private:
    struct PendingRequest {
        qint64 generation;
        Completion<Json> completion;
        std::shared_ptr<QTimer> timer;
    };

    QCoro::Task<HelloOk> _attempt(qint64 generation);
    // The whole successful "res" frame of a request, once connected; a refusal throws GatewayResponseError.
    QCoro::Task<Json> _answer(QString method, std::optional<Json> params,
                              std::optional<std::chrono::milliseconds> timeout);
    QCoro::Task<HelloOk> _sendConnect(qint64 generation);
    QCoro::Task<Json> _sendFrame(const QString& method, std::optional<Json> params, std::chrono::milliseconds timeout,
                                 qint64 generation);
    void _finishAttempt(qint64 generation);
    void _listen(IOWebSocketGatewaySocket* socket, qint64 generation);
    void _handleRaw(const QByteArray& data, qint64 generation);
    void _handleDisconnect(const QString& reason, qint64 generation);
    void _startTickWatchdog(qint64 generation);
    void _scheduleReconnect();
    // Fails what is pending at once; the returned task ends when the old socket has closed.
    QCoro::Task<void> _disposeSocket(bool shutdown);
    void _failPending(const QString& text);
    void _releaseWaiters(std::exception_ptr error);
    Json _connectParams(const DeviceIdentity& identity, const QString& nonce, qint64 signedAt) const;

    QString _url;
    Credentials _credentials;
    GatewayConnectOptions _options;
    std::optional<QString> _tlsFingerprint;
    GatewayPushHandler _onPush;
    GatewayDisconnectHandler _onDisconnect;
    GatewayTimings _timings;
    IdentityProvider _identity;

    std::unique_ptr<IOWebSocketGatewaySocket> _socket;
    QHash<QString, std::shared_ptr<PendingRequest>> _pending;
    std::vector<Completion<>> _connectWaiters;
    std::optional<Completion<QString>> _challenge;
    std::unique_ptr<QTimer> _reconnectTimer;
    std::unique_ptr<QTimer> _tickTimer;
    qint64 _generation = 0;
    std::optional<qint64> _lastSeq;
    std::optional<QDateTime> _lastFrameAt;
    std::chrono::milliseconds _reconnectDelay;
    QElapsedTimer _readySince; // valid while the current connection is up
    GatewaySessionState _state = GatewaySessionState::idle;
    bool _autoReconnect = true;
    bool _connecting = false;
    qint64 _connectingGeneration = 0;
    double _tickIntervalMs;
};
