#pragma once

#include "util/Json.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QWebSocket>
#include <QWebSocketServer>
#include <functional>
#include <map>

// A scriptable gateway on a real WebSocket server bound to 127.0.0.1, for what the real one will not do on
// demand: withhold the challenge, skip sequence numbers, fall silent, answer late or out of order, send
// garbage, present a self-signed certificate.
class FakeGateway : public QObject {
    Q_OBJECT

public:
    // A reply to one request: the whole "res" frame to send, or nothing to stay silent.
    using Handler = std::function<std::optional<Json>(const Json& request)>;

    explicit FakeGateway(const QSslConfiguration* tls = nullptr);

    QString url() const;
    quint16 port() const { return _server.serverPort(); }

    // Behaviour, changeable between connections.
    bool sendChallenge = true;
    QString nonce = QStringLiteral("nonce-1");
    Json hello;                             // payload of the "connect" answer
    bool helloOutOfProtocol = false; // it breaks the protocol on purpose: tests/contract leaves it unchecked
    std::optional<Json> connectFailure;     // an "error" object: the connect is refused with it
    std::map<std::string, Handler> methods; // other requests; unknown ones get an empty payload

    int connections() const { return _connections; }
    // Connections the app closed or lost.
    int closedConnections() const { return _closedConnections; }
    QList<Json> requests(const QString& method) const;
    QList<QByteArray> origins() const { return _origins; }

    // To the newest connection.
    void send(const Json& frame);
    // Text as it is, for what a gateway must not send (garbage, frames out of its protocol): tests/contract
    // leaves it unchecked.
    void sendRaw(const QString& text);
    // For a handler: sends a reply no gateway would give (fields missing or wrongly typed) with sendRaw, and
    // returns nothing for the fake to send itself.
    std::optional<Json> answerOutOfProtocol(const Json& reply);
    void sendEvent(const QString& event, const Json& payload, std::optional<qint64> seq = std::nullopt);
    // A "chat" event of a run as the gateway streams it: the given fields (with "runId" and "state") in the
    // main session unless they name another, numbered after the run's previous chat event.
    void sendChatEvent(const Json& fields);
    // An "agent" event of a run as the gateway streams it: the given fields (with "runId", "stream" and
    // "data", maybe "sessionKey"), numbered after the run's previous agent event unless they carry a number,
    // stamped with the time.
    void sendAgentEvent(const Json& fields);
    void dropConnections();

    // The "connect" answer's payload a fake gives unless a test changes it: what a gateway gives an operator.
    static Json standardHello();
    static Json ok(const Json& request, const Json& payload);
    // The answer to a "sessions.delete" that removed the session and its transcript.
    static Json sessionDeleted(const Json& request);
    // The answer to a "question.resolve" the gateway took: the answers sent, or the prompt cancelled.
    static Json questionResolved(const Json& request);
    static Json error(const Json& request, const QString& code, const QString& message,
                      const Json& details = Json::object());
    // The page of a whole transcript (oldest first) that a "chat.history" request asks for, paged as the real
    // gateway pages it: "offset" counts back from the newest message, "limit" (200 when absent) caps the
    // page, and "hasMore" with "nextOffset" say where the page before it starts.
    static Json historyPage(const Json& request, const Json& transcript);

signals:
    void requestReceived(const QString& method);

private:
    void _accept();
    void _onMessage(QWebSocket* client, const QString& text);
    void _sendText(const QString& text);

    QWebSocketServer _server;
    QList<QPointer<QWebSocket>> _clients;
    QList<Json> _requests;
    QList<QByteArray> _origins;
    int _connections = 0;
    int _closedConnections = 0;
    std::map<std::string, qint64> _chatSeq;  // by run
    std::map<std::string, qint64> _agentSeq; // by run
};

// A throwaway self-signed certificate for 127.0.0.1 made with the openssl tool.
struct TestCertificate {
    QSslConfiguration server;
    QString sha256Hex; // lowercase, no separators
    static TestCertificate create();
};
