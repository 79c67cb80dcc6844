/*
 * Runs a local WebSocket server that plays the gateway for tests. Each accepted client may get a
 * connect.challenge event at once, and each JSON object it sends is stored, then answered: connect
 * with the hello payload or the set refusal, methods with a registered handler by that handler,
 * and anything else with an empty ok payload. Frames the test pushes through send, sendRaw or the
 * event helpers go only to the newest client that is still connected. Every outgoing frame is
 * first passed to FrameRecording, and frames that break the protocol are marked there as invalid
 * on purpose. The static helpers build the "res" frames that handlers return, including a paged
 * history.
 */
#include "support/FakeGateway.h"

#include "support/FrameRecording.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QTemporaryDir>
#include <algorithm>
#include <stdexcept>

// The server runs in secure mode only when a TLS configuration is given. hello is filled before
// listening, so connects get the standard payload unless the test replaces it.
FakeGateway::FakeGateway(const QSslConfiguration* tls)
    : _server(QStringLiteral("fake-gateway"),
              tls ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode) {
    if (tls)
        _server.setSslConfiguration(*tls);
    hello = standardHello();
    // Port 0 lets the system pick a free port, which url() and port() read back; a failed listen
    // throws instead of leaving a dead fake.
    if (!_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("fake gateway cannot listen");
    connect(&_server, &QWebSocketServer::newConnection, this, &FakeGateway::_accept);
}

Json FakeGateway::standardHello() {
    return Json{
        {"type", "hello-ok"},
        {"protocol", 4},
        {"server", {{"version", "test"}, {"connId", "conn-1"}}},
        {"features", {{"methods", {"chat.send", "sessions.list"}}, {"events", {"chat", "agent", "tick"}}}},
        {"snapshot",
         {{"presence", Json::array()},
          {"health", Json::object()},
          {"stateVersion", {{"presence", 0}, {"health", 0}}},
          {"uptimeMs", 0},
          {"sessionDefaults",
           {{"defaultAgentId", "main"}, {"mainKey", "main"}, {"mainSessionKey", "agent:main:main"}}}}},
        {"auth", {{"role", "operator"}, {"scopes", {"operator.read"}}}},
        {"policy", {{"maxPayload", 26214400}, {"maxBufferedBytes", 52428800}, {"tickIntervalMs", 30000}}}};
}

// The host matches the LocalHost address the server listens on, and the scheme follows the mode
// chosen in the constructor.
QString FakeGateway::url() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(_server.secureMode() == QWebSocketServer::SecureMode ? "wss" : "ws")
        .arg(_server.serverPort());
}

// Stored requests are filtered by their "method" string and kept in the order they arrived.
QList<Json> FakeGateway::requests(const QString& method) const {
    QList<Json> out;
    for (const Json& r : _requests)
        if (stringAt(r, "method") == method)
            out << r;
    return out;
}

void FakeGateway::_accept() {
    // One newConnection signal can stand for several pending clients, so the loop drains them all.
    // _clients holds QPointers, so a client freed by deleteLater turns null instead of dangling.
    while (QWebSocket* client = _server.nextPendingConnection()) {
        ++_connections;
        _clients << client;
        // QWebSocket gives an empty value when the client sent no Origin header, so origins()
        // keeps one entry per connection either way.
        _origins << client->request().rawHeader("Origin");
        connect(client, &QWebSocket::textMessageReceived, this,
                [this, client](const QString& text) { _onMessage(client, text); });
        connect(client, &QWebSocket::disconnected, this, [this] { ++_closedConnections; });
        connect(client, &QWebSocket::disconnected, client, &QObject::deleteLater);
        // The challenge goes out before the client says anything, using the nonce current at
        // accept time, so changing nonce or sendChallenge affects only later connections.
        if (sendChallenge) {
            const Json challenge{
                {"type", "event"}, {"event", "connect.challenge"}, {"payload", {{"nonce", toStd(nonce)}, {"ts", 1}}}};
            FrameRecording::recordFake(challenge);
            client->sendTextMessage(QString::fromStdString(challenge.dump()));
        }
    }
}

void FakeGateway::_onMessage(QWebSocket* client, const QString& text) {
    const Json request = parseJsonOrDiscarded(text.toStdString());
    // Text that does not yield a JSON object is dropped: it is not stored, gets no reply and emits
    // no signal.
    if (!request.is_object())
        return;
    // The request is stored before its handler runs, so a handler can already find it through
    // requests().
    _requests << request;
    const QString method = stringAt(request, "method");
    std::optional<Json> reply;
    // A set connectFailure takes precedence over hello; the refusal echoes the request id like a
    // normal answer.
    if (method == QLatin1String("connect"))
        reply = connectFailure
                    ? Json{{"type", "res"}, {"id", request["id"]}, {"ok", false}, {"error", *connectFailure}}
                    : ok(request, hello);
    else if (const auto it = methods.find(method.toStdString()); it != methods.end())
        reply = it->second(request);
    else
        reply = ok(request, Json::object());
    if (reply) {
        // With helloOutOfProtocol the connect answer is recorded as invalid on purpose, so the
        // contract check skips it; other answers are recorded with their method.
        if (method == QLatin1String("connect") && helloOutOfProtocol)
            FrameRecording::recordFakeInvalidOnPurpose(QString::fromStdString(reply->dump()));
        else
            FrameRecording::recordFake(*reply, method);
        client->sendTextMessage(QString::fromStdString(reply->dump()));
    }
    // The signal follows the reply, so a test waiting on it finds the answer already sent.
    emit requestReceived(method);
}

void FakeGateway::send(const Json& frame) {
    QString method;
    // For a "res" frame the method is taken from the newest stored request with the same id, so a
    // reused id matches its latest request: with id 1 sent for chat.send and then for
    // sessions.list, it records sessions.list. Events and unmatched ids keep an empty method.
    if (stringAt(frame, "type") == QLatin1String("res"))
        for (auto it = _requests.crbegin(); it != _requests.crend() && method.isEmpty(); ++it)
            if (it->value("id", Json()) == frame.value("id", Json()))
                method = stringAt(*it, "method");
    FrameRecording::recordFake(frame, method);
    _sendText(QString::fromStdString(frame.dump()));
}

void FakeGateway::sendRaw(const QString& text) {
    FrameRecording::recordFakeInvalidOnPurpose(text);
    _sendText(text);
}

std::optional<Json> FakeGateway::answerOutOfProtocol(const Json& reply) {
    sendRaw(QString::fromStdString(reply.dump()));
    // Returning nullopt stops _onMessage from sending a second answer after the raw one.
    return std::nullopt;
}

void FakeGateway::_sendText(const QString& text) {
    // Clients are walked newest first and freed or unconnected ones skipped; only the first live
    // one gets the text, and with none the text is dropped.
    for (auto it = _clients.rbegin(); it != _clients.rend(); ++it)
        if (*it && (*it)->state() == QAbstractSocket::ConnectedState) {
            (*it)->sendTextMessage(text);
            return;
        }
}

void FakeGateway::sendEvent(const QString& event, const Json& payload, std::optional<qint64> seq) {
    Json frame{{"type", "event"}, {"event", toStd(event)}, {"payload", payload}};
    // "seq" is added only when given, so events without it carry no sequence field at all.
    if (seq)
        frame["seq"] = *seq;
    send(frame);
}

void FakeGateway::sendChatEvent(const Json& fields) {
    Json payload{{"sessionKey", "agent:main:main"}};
    // Given fields override the default sessionKey, but any "seq" in them is overwritten.
    payload.update(fields);
    // Counters are kept per runId, with an empty key when runId is missing, and incremented before
    // use: two events of run "r1" get 1 and 2, and a first event of "r2" gets 1.
    payload["seq"] = ++_chatSeq[payload.value("runId", std::string())];
    sendEvent(QStringLiteral("chat"), payload);
}

void FakeGateway::sendAgentEvent(const Json& fields) {
    Json payload = fields;
    // A reference into the map, so the update below stores the run's new last number.
    qint64& last = _agentSeq[payload.value("runId", std::string())];
    if (!payload.contains("seq"))
        payload["seq"] = last + 1;
    // A given seq is sent as it is and only ever raises the counter: with last 2, a seq of 5 makes
    // the next automatic one 6, while a seq of 1 leaves the next at 3.
    last = std::max(last, payload["seq"].get<qint64>());
    payload["ts"] = QDateTime::currentMSecsSinceEpoch();
    // Gateways since 2026.9.6 name the session of an agent event; the published schema (2026.9.1) does not
    // know the field yet and would refuse the frame, so it goes unchecked.
    if (payload.contains("sessionKey"))
        sendRaw(QString::fromStdString(Json{{"type", "event"}, {"event", "agent"}, {"payload", payload}}.dump()));
    else
        sendEvent(QStringLiteral("agent"), payload);
}

void FakeGateway::dropConnections() {
    // Closing fires each client's disconnected signal, which counts it in closedConnections and
    // frees it.
    for (const auto& client : _clients)
        if (client)
            client->close();
}

Json FakeGateway::ok(const Json& request, const Json& payload) {
    return Json{{"type", "res"}, {"id", request["id"]}, {"ok", true}, {"payload", payload}};
}

Json FakeGateway::sessionDeleted(const Json& request) {
    // The answer echoes the key the request asked to delete.
    return ok(
        request,
        {{"ok", true}, {"key", request["params"]["key"]}, {"deleted", true}, {"archived", Json::array()}});
}

Json FakeGateway::questionResolved(const Json& request) {
    const Json& params = request["params"];
    // Any "cancel" key, whatever its value, makes the answer "cancelled" and drops any answers.
    if (params.contains("cancel"))
        return ok(request, {{"status", "cancelled"}});
    return ok(request, {{"status", "answered"}, {"answers", params["answers"]}});
}

Json FakeGateway::historyPage(const Json& request, const Json& transcript) {
    const Json& params = request["params"];
    const qint64 total = qint64(transcript.size());
    // Offset counts back from the newest message and is clamped to the transcript size. With 500
    // messages and no offset or limit: end 500, begin 300, messages 300 to 499, hasMore true,
    // nextOffset 200. Asking again with offset 200 gives begin 100, end 300 and nextOffset 400;
    // offset 400 gives begin 0, end 100 and no nextOffset. An offset past the end gives an empty
    // page.
    const qint64 offset = std::min(total, params.value("offset", qint64(0)));
    const qint64 limit = params.value("limit", qint64(200));
    const qint64 end = total - offset;
    const qint64 begin = std::max<qint64>(0, end - limit);
    Json page{{"messages", Json(transcript.begin() + begin, transcript.begin() + end)},
              {"totalMessages", total},
              {"hasMore", begin > 0}};
    // "offset" is echoed only when the request carried one.
    if (params.contains("offset"))
        page["offset"] = offset;
    if (begin > 0)
        page["nextOffset"] = total - begin;
    return page;
}

Json FakeGateway::error(const Json& request, const QString& code, const QString& message,
                        const Json& details) {
    return Json{{"type", "res"},
                {"id", request["id"]},
                {"ok", false},
                {"error", {{"code", toStd(code)}, {"message", toStd(message)}, {"details", details}}}};
}

TestCertificate TestCertificate::create() {
    // The temporary directory and its files are removed when this function returns, so both files
    // are read before then.
    QTemporaryDir dir;
    const QString key = dir.filePath("key.pem"), cert = dir.filePath("cert.pem");
    QProcess openssl;
    // -nodes leaves the private key unencrypted, so QSslKey loads it without a passphrase; the
    // certificate is valid for two days.
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                              "/CN=127.0.0.1", "-keyout", key, "-out", cert});
    // A missing openssl, a run longer than 60 seconds or a nonzero exit code all throw.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl could not make a test certificate");
    QFile keyFile(key), certFile(cert);
    keyFile.open(QIODevice::ReadOnly);
    certFile.open(QIODevice::ReadOnly);
    const QSslCertificate certificate(certFile.readAll());
    TestCertificate out;
    out.server = QSslConfiguration::defaultConfiguration();
    out.server.setLocalCertificate(certificate);
    out.server.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    // VerifyNone stops the server from asking the client for a certificate.
    out.server.setPeerVerifyMode(QSslSocket::VerifyNone);
    // The fingerprint is the SHA-256 of the DER encoding, hex-encoded by toHex.
    out.sha256Hex = QString::fromLatin1(
        QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256).toHex());
    return out;
}
