/*
 * Drives GatewaySession against an in-process FakeGateway, with timers shortened by shortTimings
 * so timeouts, back-off and watchdog trips finish within a few hundred milliseconds. The fixture
 * builds one session per test and records every push and every disconnect reason through the two
 * callbacks. TearDown shuts the session down. The tests cover the signed connect handshake and its
 * field order, credential forms, and shared concurrent connects. They also cover sequence gaps,
 * payload and error shapes, malformed frames, the tick watchdog, back-off reset, the payload
 * limit, failure of pending requests on loss, shutdown, and certificate pinning.
 */
#include "data/service/GatewayErrors.h"
#include "data/service/GatewaySession.h"
#include "support/FakeGateway.h"
#include "support/RunTask.h"
#include "util/AppVersion.h"
#include "util/Base64Url.h"
#include "util/DeviceIdentity.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>
#include <sodium.h>

#include <limits>

using namespace std::chrono_literals;

namespace {

// Every timer is cut to milliseconds so failure paths end quickly. Back-off grows from 50 ms to at
// most 400 ms, which the back-off test measures. The 300 ms challenge wait is the one quoted in
// the missing-challenge timeout message.
GatewayTimings shortTimings() {
    GatewayTimings t;
    t.attempt = 3000ms;
    t.challenge = 300ms;
    t.connectRequest = 1000ms;
    t.request = 1000ms;
    t.socketClose = 200ms;
    t.backoffInitial = 50ms;
    t.backoffMax = 400ms;
    t.tickIntervalFloorMs = 20;
    t.stableConnection = 300ms;
    return t;
}

class GatewaySessionTest : public ::testing::Test {
protected:
    std::unique_ptr<FakeGateway> gateway = std::make_unique<FakeGateway>();
    // A fixed seed gives the same device identity on every run; the connect params are compared
    // against its id, platform, family and signature.
    DeviceIdentity identity = DeviceIdentity::fromSeed(QByteArray(32, '\x07'));
    QList<GatewayPush> pushes;
    QStringList disconnects;
    std::unique_ptr<GatewaySession> session;

    // Defaults to a token, two operator scopes and the tool-events cap. Pushes and disconnect
    // reasons are appended to the fixture lists, and the identity lambda reads the fixture member
    // when called.
    void makeSession(GatewaySession::Credentials credentials = {.token = QString("secret-token")},
                     std::optional<QString> pin = std::nullopt, QString url = {}) {
        GatewayConnectOptions options;
        options.scopes = {"operator.admin", "operator.read"};
        options.caps = {"tool-events"};
        session = std::make_unique<GatewaySession>(
            url.isEmpty() ? gateway->url() : url, credentials, options, pin,
            [this](const GatewayPush& p) { pushes << p; }, [this](const QString& r) { disconnects << r; },
            shortTimings(), [this] { return identity; });
    }

    // Waits for shutdown of any session still held, so a session that is reconnecting stops before
    // the fixture is torn down.
    void TearDown() override {
        if (session)
            runTask(session->shutdown());
    }

    // Keeps only the event alternatives of the push variant, in order of arrival.
    QList<GatewayPushEvent> events() const {
        QList<GatewayPushEvent> out;
        for (const auto& p : pushes)
            if (const auto* e = std::get_if<GatewayPushEvent>(&p))
                out << *e;
        return out;
    }
    // Counts pushes by variant index; the tests treat 0 as the snapshot, 1 as an event and 2 as a
    // gap.
    int count(size_t kind) const {
        return int(std::count_if(pushes.begin(), pushes.end(), [kind](const auto& p) { return p.index() == kind; }));
    }
};

TEST_F(GatewaySessionTest, HandshakeSendsSignedConnectInOrderWithoutOrigin) {
    identity.platform = identity.deviceFamily = "linux"; // as a new identity made on Linux
    makeSession();
    ASSERT_FALSE(failureOf(session->connect()));
    EXPECT_EQ(session->state(), GatewaySessionState::ready);
    ASSERT_EQ(count(0), 1); // one snapshot
    EXPECT_EQ(std::get<GatewayPushSnapshot>(pushes[0]).hello.snapshot.sessionDefaults["mainSessionKey"], "agent:main:main");
    // One connection, with an empty origin: the handshake sends no Origin header.
    EXPECT_EQ(gateway->origins(), QList<QByteArray>{QByteArray()});

    // Key order is compared too, so the connect params must be written in exactly this sequence.
    const Json params = gateway->requests("connect").value(0)["params"];
    std::vector<std::string> keys;
    for (const auto& [k, v] : params.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"minProtocol", "maxProtocol", "client", "caps", "locale", "userAgent",
                                              "role", "scopes", "auth", "device"}));
    EXPECT_EQ(params["client"]["displayName"], "kelvarDesk-Windows");
    // The project's version; the platform and family the identity was made with (and signs).
    EXPECT_EQ(params["client"]["version"], KELVARDESK_VERSION);
    EXPECT_EQ(params["client"]["platform"], toStd(identity.platform));
    EXPECT_EQ(params["client"]["deviceFamily"], toStd(identity.deviceFamily));
    EXPECT_EQ(params["auth"], Json({{"token", "secret-token"}}));
    const Json device = params["device"];
    EXPECT_EQ(device["nonce"], "nonce-1");
    EXPECT_EQ(device["id"], toStd(identity.deviceId));

    // The gateway must be able to rebuild the signed text and verify it with the announced key.
    const QString text = identity.buildAuthPayload("gateway-client", "ui", "nonce-1", "operator",
                                                   {"operator.admin", "operator.read"}, device["signedAt"].get<qint64>(),
                                                   "secret-token");
    const QByteArray signature = Base64Url::decode(toQString(device["signature"].get<std::string>())).value_or(QByteArray());
    const QByteArray publicKey = Base64Url::decode(toQString(device["publicKey"].get<std::string>())).value_or(QByteArray());
    const QByteArray message = text.toUtf8();
    EXPECT_EQ(crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                          reinterpret_cast<const unsigned char*>(message.constData()),
                                          message.size(), reinterpret_cast<const unsigned char*>(publicKey.constData())),
              0);
}

// With both token and password only the password is sent, and a bootstrap token goes alone. With
// no credentials the auth field is absent, which the check maps to Json().
TEST_F(GatewaySessionTest, CredentialForms) {
    const struct {
        GatewaySession::Credentials credentials;
        Json auth;
    } cases[] = {
        {{.token = QString("t"), .password = QString("p")}, Json{{"password", "p"}}},
        {{.bootstrapToken = QString("b")}, Json{{"bootstrapToken", "b"}}},
        {{}, Json()},
    };
    for (const auto& c : cases) {
        // A fresh fake gateway per case, so requests("connect").value(0) is this case's handshake
        // and not an earlier one.
        gateway = std::make_unique<FakeGateway>();
        makeSession(c.credentials);
        ASSERT_FALSE(failureOf(session->connect()));
        const Json params = gateway->requests("connect").value(0)["params"];
        EXPECT_EQ(params.contains("auth") ? params["auth"] : Json(), c.auth) << params.dump();
        runTask(session->shutdown());
    }
}

TEST_F(GatewaySessionTest, ConcurrentConnectsShareOneSocketAndHandshake) {
    makeSession();
    // Both connect tasks are started before either is awaited, so the second must join the first
    // attempt instead of opening its own socket.
    auto first = session->connect();
    auto second = session->connect();
    EXPECT_FALSE(failureOf(std::move(first)));
    EXPECT_FALSE(failureOf(std::move(second)));
    EXPECT_EQ(gateway->connections(), 1);
    EXPECT_EQ(gateway->requests("connect").size(), 1);
    EXPECT_EQ(count(0), 1);
}

TEST_F(GatewaySessionTest, MissingChallengeFailsAttemptThenBacksOffAndRetries) {
    gateway->sendChallenge = false;
    makeSession();
    const auto failure = failureOf(session->connect());
    ASSERT_TRUE(failure);
    // The message carries the 300 ms challenge timeout from shortTimings, and the same text goes
    // to the disconnect callback.
    EXPECT_TRUE(failure->startsWith("TimeoutException after 0:00:00.300000")) << failure->toStdString();
    EXPECT_EQ(disconnects.value(0), *failure);
    EXPECT_EQ(session->state(), GatewaySessionState::reconnecting);
    // Letting the next attempt through shows that the session retries by itself after back-off,
    // with no new connect call.
    gateway->sendChallenge = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->state() == GatewaySessionState::ready; }, 3000));
    EXPECT_EQ(gateway->connections(), 2);
}

TEST_F(GatewaySessionTest, RejectedConnectCarriesTheGatewayError) {
    gateway->connectFailure = Json{{"code", "NOT_PAIRED"},
                                   {"message", "pairing required"},
                                   {"details", {{"code", "PAIRING_REQUIRED"}, {"requestId", "req-9"}}}};
    // The rejection's code, message and details reach the caller as a GatewayResponseError, and
    // its message also becomes the disconnect reason.
    makeSession();
    try {
        runTask(session->connect());
        FAIL() << "connect should fail";
    } catch (const GatewayResponseError& e) {
        EXPECT_EQ(e.code, "NOT_PAIRED");
        EXPECT_EQ(QString(e.what()), "pairing required");
        EXPECT_EQ(e.details["requestId"], "req-9");
    }
    EXPECT_EQ(disconnects, QStringList{"pairing required"});
}

TEST_F(GatewaySessionTest, SequenceGapsAndResets) {
    makeSession();
    ASSERT_FALSE(failureOf(session->connect()));
    pushes.clear();
    // A streamed reply's deltas, told apart by their text.
    const auto delta = [](int n) {
        return Json{{"runId", "run-1"},
                    {"sessionKey", "agent:main:main"},
                    {"seq", n},
                    {"state", "delta"},
                    {"deltaText", std::to_string(n)}};
    };
    // After the tick at seq 3 the next expected number is 4. Seq 5 therefore pushes a gap before
    // its event, and seq 3 is lower, so it only sets the expectation back to 4. Seq 4 then
    // matches, the frame with a null event at 5 advances the expectation to 6 without a push, and
    // 6 matches.
    gateway->sendEvent("tick", Json{{"ts", 1797318082213}}, 3);
    gateway->sendEvent("chat", delta(5), 5); // gap before it
    gateway->sendEvent("chat", delta(3), 3); // lower: no gap, expectation back to 4
    gateway->sendEvent("chat", delta(4), 4);
    gateway->sendRaw(R"({"type":"event","event":null,"seq":5})"); // counted, not pushed
    gateway->sendEvent("chat", delta(6), 6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events().size() == 5; }, 2000));
    // kinds in order: event, gap, event, event, event, event
    std::vector<size_t> kinds;
    for (const auto& p : pushes)
        kinds.push_back(p.index());
    EXPECT_EQ(kinds, (std::vector<size_t>{1, 2, 1, 1, 1, 1}));
    // The event right after the gap is the delta numbered 5, so the gap is pushed before the event
    // that revealed it.
    EXPECT_EQ(events()[1].payload["deltaText"], "5");

    // Nothing follows the largest number: a lower one after it is a reset, not a gap.
    pushes.clear();
    // The expected number is 7, so qint64 max is a gap. No number can follow it, so seq 1 counts
    // as a reset with no gap, giving gap, event, event.
    gateway->sendEvent("chat", delta(7), std::numeric_limits<qint64>::max()); // a gap after 6
    gateway->sendEvent("chat", delta(8), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events().size() == 2; }, 2000));
    kinds.clear();
    for (const auto& p : pushes)
        kinds.push_back(p.index());
    EXPECT_EQ(kinds, (std::vector<size_t>{2, 1, 1}));
}

TEST_F(GatewaySessionTest, PayloadForms) {
    // A payload sent as a JSON string holding an object is parsed into that object, while a string
    // holding an array is refused.
    gateway->methods["obj.string"] = [](const Json& r) {
        return FakeGateway::ok(r, Json(R"({"a":1})"));
    };
    gateway->methods["arr.string"] = [](const Json& r) { return FakeGateway::ok(r, Json("[1,2]")); };
    gateway->methods["none"] = [this](const Json& r) {
        // A response frame with only type and id, and no ok or payload; the request still resolves
        // to an empty object.
        return gateway->answerOutOfProtocol(Json{{"type", "res"}, {"id", r["id"]}});
    };
    gateway->methods["refused"] = [](const Json& r) {
        return FakeGateway::error(r, "INVALID_REQUEST", "bad params", Json{{"field", "x"}});
    };
    gateway->methods["malformed.error"] = [this](const Json& r) {
        // The error object lacks a code; the request must still fail, as a std::runtime_error.
        return gateway->answerOutOfProtocol(
            Json{{"type", "res"}, {"id", r["id"]}, {"ok", false}, {"error", {{"message", "no code"}}}});
    };
    makeSession();
    EXPECT_EQ(runTask(session->request("obj.string")), Json({{"a", 1}}));
    EXPECT_EQ(runTask(session->request("none")), Json::object());
    EXPECT_EQ(failureOf(session->request("arr.string")), QString("payload is not an object"));
    try {
        runTask(session->request("refused", Json{{"x", 1}}));
        FAIL();
    } catch (const GatewayResponseError& e) {
        EXPECT_EQ(e.code, "INVALID_REQUEST");
        EXPECT_EQ(e.details, Json({{"field", "x"}}));
    }
    EXPECT_THROW(runTask(session->request("malformed.error")), std::runtime_error);
    // A request made without params sends no params key at all.
    EXPECT_FALSE(gateway->requests("none").value(0).contains("params"));
    EXPECT_EQ(gateway->requests("refused").value(0)["params"], Json({{"x", 1}}));
}

TEST_F(GatewaySessionTest, GarbageFramesAreIgnoredAndLateResponsesDropped) {
    Json late;
    // Captures the request without answering it, so its reply can be sent after the 100 ms timeout
    // has already failed it.
    gateway->methods["slow"] = [&](const Json& r) {
        late = r;
        return std::nullopt;
    };
    makeSession();
    EXPECT_EQ(failureOf(session->request("slow", std::nullopt, 100ms)), QString("gateway request timed out"));
    gateway->send(FakeGateway::ok(late, Json{{"late", true}})); // its request is gone: dropped
    gateway->sendRaw("not json");
    gateway->sendRaw("[1,2,3]");
    gateway->sendRaw(R"({"type":"mystery"})");
    gateway->sendRaw(R"({"type":"res","id":"nobody","ok":true})");
    const int depth = 300'000; // deep enough to exhaust the stack of whatever copies or prints it
    gateway->sendRaw(R"({"type":"event","event":)" + QString(depth, '[') + QString(depth, ']') + "}");
    // A normal request still succeeds afterwards: none of the frames above broke the connection or
    // raised a disconnect.
    EXPECT_EQ(runTask(session->request("echo")), Json::object());
    EXPECT_EQ(session->state(), GatewaySessionState::ready);
    EXPECT_TRUE(disconnects.isEmpty());
}

TEST_F(GatewaySessionTest, SilenceTripsTheWatchdogAndReconnects) {
    // With a 60 ms tick interval and no ticks sent, the watchdog trips, reports its reason, and a
    // second connection reaches ready on its own.
    gateway->hello["policy"]["tickIntervalMs"] = 60;
    makeSession();
    ASSERT_FALSE(failureOf(session->connect()));
    EXPECT_EQ(session->tickIntervalMs(), 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !disconnects.isEmpty(); }, 2000));
    EXPECT_EQ(disconnects.first(), "gateway tick missed");
    EXPECT_TRUE(QTest::qWaitFor([&] { return gateway->connections() == 2 && session->state() == GatewaySessionState::ready; }, 3000));
}

TEST_F(GatewaySessionTest, TinyTickIntervalIsRaisedToTheFloor) {
    gateway->hello["policy"]["tickIntervalMs"] = 1;
    GatewayTimings timings = shortTimings();
    timings.tickIntervalFloorMs = 400;
    session = std::make_unique<GatewaySession>(
        gateway->url(), GatewaySession::Credentials{.token = QString("t")}, GatewayConnectOptions{},
        std::nullopt, [this](const GatewayPush& p) { pushes << p; },
        [this](const QString& r) { disconnects << r; }, timings, [this] { return identity; });
    ASSERT_FALSE(failureOf(session->connect()));
    // The session reports the raised interval, not the 1 ms the gateway advertised.
    EXPECT_EQ(session->tickIntervalMs(), 400);
    QTest::qWait(300); // a silent gateway, yet well within two intervals of the floor
    EXPECT_TRUE(disconnects.isEmpty());
    EXPECT_EQ(gateway->connections(), 1);
}

// A gateway that drops every connection right after the handshake is retried with growing delays; the
// back-off starts again from the first delay only after a connection that stayed up.
TEST_F(GatewaySessionTest, BackOffResetsOnlyAfterAConnectionStayedUp) {
    bool dropAtOnce = true;
    QElapsedTimer clock;
    clock.start();
    QList<qint64> handshakes;
    // Timestamps each connect request. While dropAtOnce holds, every connection is dropped as soon
    // as its handshake request arrives.
    QObject::connect(gateway.get(), &FakeGateway::requestReceived, [&](const QString& method) {
        if (method != QLatin1String("connect"))
            return;
        handshakes << clock.elapsed();
        if (dropAtOnce)
            gateway->dropConnections();
    });
    makeSession();
    session->connect(); // fails or not: the drop follows the answer at once
    // Six handshakes give five gaps between them to compare.
    ASSERT_TRUE(QTest::qWaitFor([&] { return handshakes.size() == 6; }, 5000));
    QList<qint64> gaps;
    for (int i = 1; i < handshakes.size(); ++i)
        gaps << handshakes[i] - handshakes[i - 1];
    // 50, 100, 200, 400, 400 ms; a reset after each handshake would make them all 50 ms.
    EXPECT_GE(gaps.last(), 350) << QStringList([&] {
                                       QStringList t;
                                       for (qint64 g : gaps)
                                           t << QString::number(g);
                                       return t;
                                   }())
                                       .join(' ')
                                       .toStdString();
    // After two doublings the third gap is near 200 ms; the bounds are loose to allow for
    // scheduling.
    EXPECT_GE(gaps[2], 150);

    // From here the connection is allowed to stay up. A drop after more than stableConnection (300
    // ms) must restart back-off at 50 ms, well under the 250 ms bound.
    dropAtOnce = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return handshakes.size() == 7 && session->state() == GatewaySessionState::ready; }, 3000));
    QTest::qWait(400); // longer than stableConnection
    const qint64 droppedAt = clock.elapsed();
    gateway->dropConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handshakes.size() == 8; }, 3000));
    EXPECT_LT(handshakes[7] - droppedAt, 250); // the first delay again, not the longest
}

TEST_F(GatewaySessionTest, AMessageBeyondTheAdvertisedMaxPayloadEndsTheConnection) {
    // With maxPayload at 1000, a 1100-character delta is still accepted, but 50000 characters ends
    // the connection.
    gateway->hello["policy"]["maxPayload"] = 1000;
    makeSession();
    ASSERT_FALSE(failureOf(session->connect()));
    const auto delta = [](int seq, std::string text) {
        return Json{{"runId", "run-1"},
                    {"sessionKey", "agent:main:main"},
                    {"seq", seq},
                    {"state", "delta"},
                    {"deltaText", std::move(text)}};
    };
    gateway->sendEvent("chat", delta(1, std::string(1100, 'a'))); // over the limit, within the margin
    ASSERT_TRUE(QTest::qWaitFor([&] { return events().size() == 1; }, 2000));
    gateway->sendEvent("chat", delta(2, std::string(50'000, 'b')));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !disconnects.isEmpty(); }, 2000));
    EXPECT_EQ(disconnects.first(), "gateway message too large");
    // The oversized message is never pushed as an event.
    EXPECT_EQ(events().size(), 1);
}

TEST_F(GatewaySessionTest, LostConnectionFailsPendingRequests) {
    gateway->methods["hang"] = [](const Json&) { return std::nullopt; };
    makeSession();
    ASSERT_FALSE(failureOf(session->connect()));
    auto pending = session->request("hang");
    gateway->dropConnections();
    // The pending request fails with the close reason appended, the callback gets the bare reason,
    // and the session then reconnects by itself.
    EXPECT_EQ(failureOf(std::move(pending)), QString("gateway connection closed: closed"));
    EXPECT_EQ(disconnects.value(0), "closed");
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->state() == GatewaySessionState::ready; }, 3000));
}

TEST_F(GatewaySessionTest, ShutdownStopsEverythingAndALaterRequestStartsAgain) {
    gateway->methods["hang"] = [](const Json&) { return std::nullopt; };
    makeSession();
    ASSERT_FALSE(failureOf(session->connect()));
    auto pending = session->request("hang");
    // A short wait before shutdown, so the hanging request is in flight when shutdown fails it.
    QTest::qWait(20);
    runTask(session->shutdown());
    EXPECT_EQ(failureOf(std::move(pending)), QString("gateway session shutdown"));
    EXPECT_EQ(session->state(), GatewaySessionState::idle);
    QTest::qWait(300); // longer than every shortened timer: nothing may reconnect
    EXPECT_EQ(gateway->connections(), 1);
    EXPECT_TRUE(disconnects.isEmpty());
    // Shutdown must leave the session with no child timers, which is why nothing reconnects during
    // the wait above.
    EXPECT_EQ(session->findChildren<QTimer*>().size(), 0);

    // A request after shutdown connects again by itself, opening a second connection.
    EXPECT_EQ(runTask(session->request("echo")), Json::object());
    EXPECT_EQ(gateway->connections(), 2);
}

// Only the lowercase hex SHA-256 fingerprint is accepted, with surrounding spaces trimmed. No pin,
// uppercase hex and the colon-separated form all fail.
TEST(GatewaySessionTlsTest, CertificatePinMustMatchExactly) {
    const TestCertificate cert = TestCertificate::create();
    FakeGateway gateway(&cert.server);
    QString colons;
    // Builds the colon-separated form from pairs of hex digits, so "ab12" becomes "ab:12".
    for (int i = 0; i < cert.sha256Hex.size(); i += 2)
        colons += (i ? ":" : "") + cert.sha256Hex.mid(i, 2);
    const struct {
        std::optional<QString> pin;
        bool connects;
    } cases[] = {{std::nullopt, false}, {cert.sha256Hex, true}, {cert.sha256Hex.toUpper(), false}, {colons, false},
                 {QString(" ") + cert.sha256Hex + " ", true}};
    const DeviceIdentity identity = DeviceIdentity::fromSeed(QByteArray(32, '\x01'));
    for (const auto& c : cases) {
        GatewayTimings timings = shortTimings();
        GatewaySession session(gateway.url(), {.token = QString("t")}, {}, c.pin, [](const GatewayPush&) {},
                               [](const QString&) {}, timings, [&] { return identity; });
        EXPECT_EQ(!failureOf(session.connect()), c.connects) << (c.pin ? c.pin->toStdString() : "no pin");
        runTask(session.shutdown());
    }
}

} // namespace
