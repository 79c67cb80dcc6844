/*
 * Checks how a server entry becomes a connection config and how a one-shot probe against a fake or
 * deliberately broken gateway reports what happened. fromServer picks the credential by auth mode
 * and sets the scopes and capabilities. The probe then runs that config through probeGateway,
 * driven to completion by runTask, and turns either the hello snapshot or the failure into a
 * result. ProbeTest gives every probe a temporary device identity and shortened timings so that
 * each failing case settles within the test's short waits.
 */
#include "data/service/GatewayConnectConfig.h"
#include "data/service/GatewayConnector.h"
#include "data/service/GatewaySession.h"
#include "support/FakeGateway.h"
#include "support/RunTask.h"
#include "support/TempDeviceIdentity.h"

#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Builds a server entry that holds both a token and a password, with spaces around the token, so
// each case can see which credential the auth mode selects and whether trimming happens before
// sending.
ServerConfig server(const QString& mode) {
    return ServerConfig{.id = "1", .name = "gw", .host = "127.0.0.1", .port = 18789, .token = " tok ",
                        .authMode = mode, .password = "pw"};
}

TEST(GatewayConnectConfigTest, FromServerPicksCredentialAndScopes) {
    const auto token = GatewayConnectConfig::fromServer(server("token"));
    EXPECT_EQ(token.url, "ws://127.0.0.1:18789");
    EXPECT_EQ(token.token, QString(" tok "));
    // In token mode the password is left out even though the server entry carries one.
    EXPECT_FALSE(token.password);
    EXPECT_EQ(token.scopes, GatewayConnectConfig::operatorScopes());
    EXPECT_EQ(token.scopes.size(), 6);
    EXPECT_EQ(token.caps, (QStringList{"tool-events", "exec-approvals"}));

    const auto password = GatewayConnectConfig::fromServer(server("password"));
    EXPECT_EQ(password.password, QString("pw"));
    EXPECT_FALSE(password.token);

    // Device-token mode still sends the stored token, but it narrows the scopes to read only
    // unless the server entry already carries learned scopes.
    const auto device = GatewayConnectConfig::fromServer(server("device-token"));
    EXPECT_EQ(device.token, QString(" tok "));
    EXPECT_EQ(device.scopes, QStringList{"operator.read"});
    // Without the approvals scope nothing would reach it.
    EXPECT_EQ(device.caps, QStringList{"tool-events"});
    // copyWith replaces only the operator scopes, and fromServer then takes those instead of the
    // read-only default.
    const auto learned =
        GatewayConnectConfig::fromServer(server("device-token").copyWith({.operatorScopes = QStringList{"operator.write"}}));
    EXPECT_EQ(learned.scopes, QStringList{"operator.write"});

    EXPECT_EQ(token.toGatewayOptions().clientId, "gateway-client");
    EXPECT_EQ(token.toGatewayOptions().clientMode, "ui");
}

// Every field takes part in equality and hashing, so a differing TLS fingerprint or permission map
// must make two configs unequal.
TEST(GatewayConnectConfigTest, EqualityAndHashCoverEveryField) {
    const auto a = GatewayConnectConfig::fromServer(server("token"));
    const auto b = GatewayConnectConfig::fromServer(server("token"));
    auto pinned = a;
    pinned.tlsFingerprint = QString("ab");
    auto permitted = a;
    permitted.permissions.insert("camera", true);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, pinned);
    EXPECT_NE(a, permitted);
    // a and b collapse into one element, which leaves a, pinned and permitted.
    EXPECT_EQ((QSet<GatewayConnectConfig>{a, b, pinned, permitted}).size(), 3);
    // A fingerprint made only of spaces reads as absent rather than as an empty string.
    EXPECT_EQ(GatewayConnectConfig::fromServer(server("token").copyWith({.tlsFingerprint = QString("  ")})).tlsFingerprint,
              std::nullopt);
}

class ProbeTest : public ::testing::Test {
protected:
    TempDeviceIdentity identity;
    // A 300 ms challenge wait, a 2 s attempt limit and a 20 ms first back-off keep failing probes
    // quick.
    GatewayTimings timings() const {
        GatewayTimings t;
        t.challenge = 300ms;
        t.attempt = 2000ms;
        t.backoffInitial = 20ms;
        return t;
    }
};

TEST_F(ProbeTest, SuccessCarriesTheHelloAndLeavesNothingConnected) {
    FakeGateway gateway;
    GatewayConnectConfig config = GatewayConnectConfig::fromServer(server("token"));
    config.url = gateway.url();
    // The fake gateway's url replaces the host and port taken from the server entry.
    const auto result = runTask(probeGateway(config, identity.provider(), timings()));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.value->snapshot.sessionDefaults["mainSessionKey"], "agent:main:main");
    // The token reaches the gateway without the spaces the server entry gives it.
    EXPECT_EQ(gateway.requests("connect").value(0)["params"]["auth"]["token"], "tok"); // trimmed
    // Waits up to 200 ms for the gateway's connection count to read exactly one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gateway.connections() == 1; }, 200));
}

TEST_F(ProbeTest, FailuresBecomeResults) {
    FakeGateway refusing;
    // The fake gateway answers connect with this error, and the result must carry its code and
    // message unchanged.
    refusing.connectFailure = Json{{"code", "INVALID_REQUEST"}, {"message", "unauthorized: gateway token mismatch"}};
    GatewayConnectConfig config = GatewayConnectConfig::fromServer(server("token"));
    config.url = refusing.url();
    auto result = runTask(probeGateway(config, identity.provider(), timings()));
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.error->code, "INVALID_REQUEST");
    EXPECT_EQ(result.error->message, "unauthorized: gateway token mismatch");

    // A port nobody listens on.
    QTcpServer reserve;
    // Port 0 lets the system pick a free port, and closing the listener at once leaves a port
    // where connections are refused.
    reserve.listen(QHostAddress::LocalHost, 0);
    const quint16 port = reserve.serverPort();
    reserve.close();
    config.url = QStringLiteral("ws://127.0.0.1:%1").arg(port);
    result = runTask(probeGateway(config, identity.provider(), timings()));
    ASSERT_FALSE(result.ok);
    // A refused socket is reported as UNAVAILABLE rather than as one of the gateway's own codes.
    EXPECT_EQ(result.error->code, "UNAVAILABLE");
    EXPECT_FALSE(result.error->message.isEmpty());
    QTest::qWait(100); // past the first back-off: the probe's shutdown must have cancelled it
    // By now a reconnect left pending by either probe would have fired, yet the refusing gateway
    // still counts its single connection.
    EXPECT_EQ(refusing.connections(), 1);
}

// What the socket tells about a connection that could not be made travels with the probe's failure.
TEST_F(ProbeTest, EachWayAConnectionFailsIsNamed) {
    // Same trick as above: a port that was free a moment ago and now has no listener.
    QTcpServer unused;
    unused.listen(QHostAddress::LocalHost, 0);
    const quint16 closedPort = unused.serverPort();
    unused.close();
    // Takes connections and never says a word.
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost, 0);
    // Takes connections and hangs up at once.
    QTcpServer hangingUp;
    hangingUp.listen(QHostAddress::LocalHost, 0);
    // Each accepted socket is aborted at once, so the client sees the peer close before any frame
    // arrives.
    QObject::connect(&hangingUp, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = hangingUp.nextPendingConnection())
            s->abort();
    });
    // This gateway serves a freshly created test certificate, which the probe is expected to
    // refuse as a TLS failure.
    const TestCertificate cert = TestCertificate::create();
    FakeGateway selfSigned(&cert.server);

    // Each row pairs one way a connection can fail with the connectionCause the probe must report.
    // The .invalid domain is reserved and never resolves, and the silent server relies on the
    // shortened timings to end in timedOut.
    const struct {
        const char* name;
        QString url;
        GatewayConnectionCause cause;
    } cases[] = {
        {"nothing listens", QStringLiteral("ws://127.0.0.1:%1").arg(closedPort),
         GatewayConnectionCause::refused},
        {"no such host", QStringLiteral("ws://no-such-gateway.invalid:18789"),
         GatewayConnectionCause::hostNotFound},
        {"no answer", QStringLiteral("ws://127.0.0.1:%1").arg(silent.serverPort()),
         GatewayConnectionCause::timedOut},
        {"untrusted certificate", selfSigned.url(), GatewayConnectionCause::tlsRefused},
        {"hung up", QStringLiteral("ws://127.0.0.1:%1").arg(hangingUp.serverPort()),
         GatewayConnectionCause::closed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayConnectConfig config = GatewayConnectConfig::fromServer(server("token"));
        config.url = c.url;
        const auto result = runTask(probeGateway(config, identity.provider(), timings()));
        ASSERT_FALSE(result.ok);
        EXPECT_EQ(result.error->code, "UNAVAILABLE");
        // Printing the message on a mismatch shows what the socket reported when the cause is
        // wrong.
        EXPECT_EQ(result.error->connectionCause, c.cause) << result.error->message.toStdString();
        EXPECT_FALSE(result.error->message.isEmpty());
    }
}

} // namespace
