/*
 * Exercises GatewayRepository's connection lifecycle, chat sending and streamed replies, history
 * loading and paging, session list and operations, and its logging, against a FakeGateway. SetUp
 * installs chat.history and sessions.list handlers that answer from the history and sessionsList
 * members as they stand, and records each reported message, ended reply, spoken text and loaded
 * history into lists the tests inspect. connectAndSettle connects and waits until the first
 * history load has ended with one session listed; chat() and startStreamingReply push chat events
 * for a run. The logging test routes Qt messages through file statics because a QtMessageHandler
 * is a plain function pointer that cannot capture.
 */
#include "data/repository/GatewayRepository.h"
#include "support/EachReportedMessage.h"

#include "app/Logging.h"
#include "data/service/GatewayErrors.h"
#include "data/service/GatewaySession.h"
#include "support/FakeGateway.h"
#include "support/QuickSessionFactory.h"
#include "support/RunTask.h"
#include "util/DeviceIdentity.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What the program's loggers wrote while a test listened, and the handler before it.
QStringList* loggedLines = nullptr;
// Restored by the logging test's scope guard. While loggedLines is null, the installed handler
// only forwards.
QtMessageHandler handlerBefore = nullptr;

class GatewayRepositoryTest : public ::testing::Test {
protected:
    FakeGateway gateway;
    GatewayRepository repo;
    // Every message the repository reports. A growing reply is reported again under the same id,
    // so one bubble can appear several times.
    QList<ChatMessage> messages;
    // The messages of the streamed replies that ended.
    QStringList endedReplies;
    // Texts handed on through pendingRunEvent, compared by the tests as the spoken form of
    // finished replies.
    QStringList spoken;
    QList<QList<ChatMessage>> histories;
    // The chat.history answer; its sessionInfo supplies the thinking options and model the
    // repository exposes.
    Json history = Json{{"sessionInfo", {{"thinkingOptions", {"off", "low", "high"}}, {"model", "fake/model"}}},
                        {"messages", Json::array()}};
    Json sessionsList = Json{{"sessions", {{{"key", "agent:main:main"}, {"displayName", "Main"}}}}};

    void SetUp() override {
        repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, '\x05'))));
        gateway.methods["chat.history"] = [this](const Json& r) { return FakeGateway::ok(r, history); };
        gateway.methods["sessions.list"] = [this](const Json& r) { return FakeGateway::ok(r, sessionsList); };
        onEachReportedMessage(repo, [this](const ChatMessage& m) { messages << m; });
        QObject::connect(&repo, &GatewayRepository::replyEnded, [this](const QString& id) { endedReplies << id; });
        QObject::connect(&repo, &GatewayRepository::pendingRunEvent, [this](const QString& t) { spoken << t; });
        QObject::connect(&repo, &GatewayRepository::sessionUpdateEvent,
                         [this](const QList<ChatMessage>& h) { histories << h; });
    }

    GatewayConnectConfig config() {
        GatewayConnectConfig c = GatewayConnectConfig::fromServer(
            ServerConfig{.id = "1", .name = "gw", .host = "127.0.0.1", .port = gateway.port(), .token = "tok"});
        return c;
    }

    void connectAndSettle() {
        runTask(repo.connect(config()));
        ASSERT_TRUE(repo.connected());
        // Waits for both the end of the history load and the session list, which come from
        // separate requests.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !repo.historyLoading() && repo.sessions().size() == 1; }, 2000));
    }

    // Fields in extra override those already set, runId included.
    void chat(const QString& runId, const Json& extra) {
        Json payload{{"runId", toStd(runId)}};
        payload.update(extra);
        gateway.sendChatEvent(payload);
    }

    // Asks "q" and streams the start of the reply, "Hel"; the run's id, none when the reply did not show.
    QString startStreamingReply() {
        runTask(repo.sendChatMessage("q"));
        const QString runId = repo.runId();
        chat(runId, {{"state", "delta"}, {"deltaText", "Hel"}});
        return QTest::qWaitFor([&] { return messages.last().role == "assistant"; }, 2000) ? runId : QString();
    }

    static Json messageWithText(const QString& text) {
        return Json{{"role", "assistant"}, {"content", {{{"type", "text"}, {"text", toStd(text)}}}}};
    }
};

// The first change signal must come while connecting is still true.
TEST_F(GatewayRepositoryTest, ConnectResolvesMainKeyLoadsHistoryAndListsSessions) {
    QList<bool> connectingSeen;
    QObject::connect(&repo, &GatewayRepository::changed, [&] { connectingSeen << repo.connecting(); });
    connectAndSettle();
    EXPECT_TRUE(connectingSeen.first());
    EXPECT_FALSE(repo.connecting());
    EXPECT_EQ(repo.sessionKey(), QString("agent:main:main"));
    EXPECT_EQ(repo.thinkingOptions(), (QStringList{"off", "low", "high"}));
    EXPECT_EQ(repo.model(), QString("fake/model"));
    EXPECT_EQ(repo.sessions()[0].shownName(), "Main");
    EXPECT_EQ(gateway.requests("chat.history").value(0)["params"]["sessionKey"], "agent:main:main");
    EXPECT_EQ(histories.size(), 1);

    // Connecting again with the same configuration reuses the ready session, so the gateway sees
    // one connection.
    runTask(repo.connect(config())); // same configuration, ready session: no second socket
    EXPECT_EQ(gateway.connections(), 1);
}

TEST_F(GatewayRepositoryTest, LossShowsBannerAndTheSessionComesBackByItself) {
    connectAndSettle();
    // After a drop, the key and session list are cleared and a reconnect banner shows; the session
    // then comes back with no call, and its history is loaded again.
    gateway.dropConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo.isReconnecting(); }, 2000));
    EXPECT_FALSE(repo.connected());
    EXPECT_EQ(repo.statusMessage(), QString("与网关的连接已断开，正在自动重连…"));
    EXPECT_FALSE(repo.sessionKey());
    EXPECT_TRUE(repo.sessions().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo.connected(); }, 3000));
    EXPECT_FALSE(repo.isReconnecting());
    EXPECT_FALSE(repo.statusMessage());
    EXPECT_TRUE(QTest::qWaitFor([&] { return repo.sessionKey() == QString("agent:main:main"); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return histories.size() == 2; }, 2000));
}

TEST_F(GatewayRepositoryTest, AnOversizedMessageDropsTheConnectionWithItsOwnBanner) {
    // The gateway declares a 4096 byte limit and then sends a 100000-character delta; the
    // repository disconnects with a banner of its own and shows nothing of it.
    gateway.hello["policy"]["maxPayload"] = 4096;
    connectAndSettle();
    chat("elsewhere", {{"state", "delta"}, {"deltaText", std::string(100'000, 'x')}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !repo.connected(); }, 2000));
    EXPECT_EQ(repo.statusMessage(), QString("网关发来的消息超出其声明的大小上限，连接已断开，正在自动重连…"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(GatewayRepositoryTest, UserDisconnectSilencesLaterLoss) {
    connectAndSettle();
    // A disconnect the user asked for shows no banner and, 150 ms later, still has not
    // reconnected.
    runTask(repo.disconnect());
    EXPECT_FALSE(repo.connected());
    EXPECT_FALSE(repo.statusMessage());
    QTest::qWait(150);
    EXPECT_FALSE(repo.isReconnecting());
    EXPECT_FALSE(repo.statusMessage());
    EXPECT_EQ(gateway.connections(), 1);
}

TEST_F(GatewayRepositoryTest, FailedConnectAndFailedManualReconnect) {
    // A refused first connect leaves no banner; only the failed manual reconnect shows one.
    gateway.connectFailure = Json{{"code", "INVALID_REQUEST"}, {"message", "unauthorized"}};
    runTask(repo.connect(config()));
    EXPECT_FALSE(repo.connected());
    EXPECT_FALSE(repo.connecting());
    EXPECT_FALSE(repo.statusMessage());
    runTask(repo.reconnect());
    EXPECT_FALSE(repo.connected());
    EXPECT_FALSE(repo.isReconnecting());
    EXPECT_EQ(repo.statusMessage(), QString("重连失败，请确认 OpenClaw Gateway 正在运行"));
}

TEST_F(GatewayRepositoryTest, SwitchingToABrokenGatewayKeepsTheWorkingOne) {
    connectAndSettle();
    GatewayConnectConfig broken = config();
    // Port 1 is expected to refuse; the repository keeps the old configuration and its working
    // connection still answers requests.
    broken.url = QStringLiteral("ws://127.0.0.1:1");
    runTask(repo.connect(broken));
    EXPECT_EQ(repo.config()->url, config().url);
    EXPECT_EQ(runTask(repo.requestKnown("health")), Json::object());
}

TEST_F(GatewayRepositoryTest, RequestKnownGate) {
    // Before any configuration, requests fail with this text.
    EXPECT_EQ(failureOf(repo.requestKnown("chat.send")), QString("OpenClaw Gateway is not configured"));
    connectAndSettle();
    try {
        // A name that is not a known gateway method throws ArgumentError naming the "method"
        // argument, and nothing is sent.
        runTask(repo.requestKnown("chat.sendd"));
        FAIL();
    } catch (const ArgumentError& e) {
        EXPECT_EQ(e.name, "method");
    }
    EXPECT_TRUE(gateway.requests("chat.sendd").isEmpty());
}

TEST_F(GatewayRepositoryTest, StreamedReplyGrowsOneMessageAndIsSpokenAtTheEnd) {
    connectAndSettle();
    // The text is trimmed before the echo and the request.
    runTask(repo.sendChatMessage("  你好  "));
    ASSERT_EQ(messages.size(), 1); // the local echo
    EXPECT_EQ(messages[0].role, "user");
    EXPECT_EQ(messages[0].content[0].text, QString("你好"));
    const QString runId = repo.runId();
    // The run id doubles as the echo's idempotencyKey and the request's.
    EXPECT_TRUE(runId.startsWith("chat_"));
    EXPECT_EQ(messages[0].idempotencyKey, runId);
    const Json sent = gateway.requests("chat.send").value(0)["params"];
    EXPECT_EQ(sent, Json({{"sessionKey", "agent:main:main"}, {"message", "你好"}, {"idempotencyKey", toStd(runId)}}));
    EXPECT_EQ(repo.sessionKey(), QString("agent:main:main")); // sending must not consume the key

    // "Hel" plus "lo" gives "Hello"; the replace delta swaps it for "Hi"; the other run's final is
    // ignored. The final equal to "Hi" adds no fourth update, so there are four messages: the echo
    // and three states of one bubble.
    chat(runId, {{"state", "delta"}, {"deltaText", "Hel"}});
    chat(runId, {{"state", "delta"}, {"deltaText", "lo"}});
    chat(runId, {{"state", "delta"}, {"deltaText", "Hi"}, {"replace", true}});
    chat("someone-else", {{"state", "final"}, {"message", messageWithText("other")}});
    chat(runId, {{"state", "final"}, {"message", messageWithText("Hi")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spoken.isEmpty(); }, 2000));
    ASSERT_EQ(messages.size(), 4);
    QStringList texts;
    for (int i = 1; i < messages.size(); ++i) {
        texts << *messages[i].content[0].text;
        EXPECT_EQ(messages[i].id, messages[1].id);
        EXPECT_EQ(messages[i].role, "assistant");
    }
    EXPECT_EQ(texts, (QStringList{"Hel", "Hello", "Hi"})); // the final equal to the shown text adds nothing
    EXPECT_EQ(spoken, QStringList{"Hi"});
    EXPECT_TRUE(repo.runId().isEmpty());
}

TEST_F(GatewayRepositoryTest, FinalThatDiffersReplacesTextAndAbortSpeaksNothing) {
    connectAndSettle();
    runTask(repo.sendChatMessage("q"));
    const QString runId = repo.runId();
    chat(runId, {{"state", "delta"}, {"deltaText", "draft"}});
    // The final replaces the streamed draft in the same bubble, with the MEDIA line removed from
    // its text; the spoken form has no URL.
    chat(runId, {{"state", "final"}, {"message", messageWithText("Visit https://example.com now\nMEDIA:./out.png")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spoken.isEmpty(); }, 2000));
    EXPECT_EQ(messages.last().content[0].text, QString("Visit https://example.com now"));
    EXPECT_EQ(messages.last().id, messages[1].id);
    EXPECT_FALSE(spoken[0].contains("https")); // cleaned for speech

    runTask(repo.sendChatMessage("again"));
    // An error end clears the run and speaks nothing.
    chat(repo.runId(), {{"state", "error"}, {"message", messageWithText("boom")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo.runId().isEmpty(); }, 2000));
    EXPECT_EQ(spoken.size(), 1);
}

TEST_F(GatewayRepositoryTest, AReplyStreamingAcrossAReconnectGoesOnInItsOwnBubble) {
    const struct {
        const char* name;
        // The two cases cover a buffer that carries what was missed during the drop and an empty
        // one, where the bubble keeps what had streamed here.
        const char* buffered; // the gateway's "inFlightRun" text after the reconnect
        const char* textAfterReconnect;
        const char* delta;
        const char* textAfterDelta;
    } cases[] = {
        // Deltas sent while the connection was down are in the buffer, not lost.
        {"buffer with what was missed", "Hello, wor", "Hello, wor", "ld", "Hello, world"},
        // A buffer cut to nothing (too large for the history answer) leaves what was streamed here.
        {"empty buffer", "", "Hel", "lo", "Hello"},
    };
    connectAndSettle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString runId = startStreamingReply();
        ASSERT_FALSE(runId.isEmpty());
        const QString bubble = messages.last().id;
        // The next history answer reports our run as still in flight with this buffered text.
        history["inFlightRun"] = {{"runId", toStd(runId)}, {"text", c.buffered}};
        const qsizetype loaded = histories.size();
        gateway.dropConnections();
        // A reconnect is complete once one more history has been loaded.
        ASSERT_TRUE(QTest::qWaitFor([&] { return histories.size() == loaded + 1; }, 4000));
        EXPECT_EQ(repo.runId(), runId);
        // The history does not hold the question yet: its echo stays, with the bubble after it.
        ASSERT_FALSE(histories.last().isEmpty());
        // The loaded history has no question yet, so the local echo is kept last and the streaming
        // bubble stays after it with its id.
        EXPECT_EQ(histories.last().last().content[0].text, QString("q"));
        EXPECT_EQ(messages.last().id, bubble);
        EXPECT_EQ(messages.last().content[0].text, QString(c.textAfterReconnect));

        chat(runId, {{"state", "delta"}, {"deltaText", c.delta}});
        chat(runId, {{"state", "final"}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return repo.runId().isEmpty(); }, 2000));
        EXPECT_EQ(messages.last().id, bubble);
        EXPECT_EQ(messages.last().content[0].text, QString(c.textAfterDelta));
        // Removed so the next case starts from a plain history.
        history.erase("inFlightRun");
    }
}

// The connection drops mid-reply and comes back after the gateway finished it: the history holds the whole
// reply, and the run is over unless the history still reports it running.
TEST_F(GatewayRepositoryTest, ARunThatEndedWhileAwayIsOverAfterTheReconnect) {
    const struct {
        const char* name;
        // "<run>" stands for this case's run id and is substituted before use; a run stays live
        // only when the history names it among active runs, or reports a run active without naming
        // any.
        Json sessionInfo; // what the history after the reconnect says of the session's runs ("<run>": ours)
        bool stillRunning;
    } cases[] = {
        {"idle, no run named", {{"hasActiveRun", false}, {"activeRunIds", Json::array()}}, false},
        {"nothing said of runs", Json::object(), false},
        {"only another run active", {{"hasActiveRun", true}, {"activeRunIds", {"elsewhere"}}}, false},
        {"ours among the active runs", {{"hasActiveRun", true}, {"activeRunIds", {"<run>"}}}, true},
        {"busy without naming its runs", {{"hasActiveRun", true}}, true},
    };
    connectAndSettle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString runId = startStreamingReply();
        ASSERT_FALSE(runId.isEmpty());
        const Json saved = history;
        // The reloaded history holds both sides of the exchange, the question keyed by the run id
        // plus ":user".
        history["messages"] = Json::array({{{"role", "user"},
                                            {"content", "q"},
                                            {"timestamp", 1},
                                            {"idempotencyKey", toStd(runId + ":user")}},
                                           {{"role", "assistant"}, {"content", "Hello"}, {"timestamp", 2}}});
        // Substitution goes through the serialized text because the placeholder can sit anywhere
        // in the structure.
        history["sessionInfo"] =
            Json::parse(QString::fromStdString(c.sessionInfo.dump()).replace("<run>", runId).toStdString());
        const qsizetype loaded = histories.size();
        gateway.dropConnections();
        ASSERT_TRUE(QTest::qWaitFor([&] { return histories.size() == loaded + 1; }, 4000));
        ASSERT_EQ(histories.last().size(), 2);
        EXPECT_EQ(histories.last().last().content[0].text, QString("Hello"));
        EXPECT_EQ(repo.runId(), c.stillRunning ? runId : QString());
        // A run judged over also ends its bubble; one still running does not.
        EXPECT_EQ(endedReplies.contains(messages.last().id), !c.stillRunning);
        // A later history of the same session leaves a run started since alone.
        if (!c.stillRunning) {
            // A history of the same session loaded after a new send leaves the newer run in place.
            runTask(repo.sendChatMessage("again"));
            const QString next = repo.runId();
            runTask(repo.beginHistoryLoad());
            EXPECT_EQ(repo.runId(), next);
        }
        // Ends whichever run is current so the next case starts idle.
        chat(repo.runId(), {{"state", "final"}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return repo.runId().isEmpty(); }, 2000));
        history = saved;
    }
}

TEST_F(GatewayRepositoryTest, EventsOfOtherSessionsStayOutOfTheOpenChat) {
    connectAndSettle();
    const struct {
        const char* open;
        // Empty when the event names no session at all.
        std::optional<const char*> named; // the event's "sessionKey"
        bool shown;
    } cases[] = {
        {"agent:main:main", "agent:main:main", true}, // a run another device started in this chat
        {"agent:main:main", std::nullopt, true},      // an event that names no session
        {"agent:main:main", "agent:main:cron:daily", false},
        {"agent:main:main", "agent:ops:main", false},
        {"main", "agent:main:main", true}, // the bare fallback key, named in full by the gateway
        {"main", "agent:main:other", false},
        {"global", "GLOBAL", true},
    };
    // Numbers the marker runs so each case waits for its own marker.
    int marker = 0;
    for (const auto& c : cases) {
        repo.switchSession(QString(c.open));
        messages.clear();
        Json named = Json::object();
        if (c.named)
            named["sessionKey"] = *c.named;
        Json delta{{"runId", "elsewhere"}, {"state", "delta"}, {"deltaText", "from elsewhere"}};
        delta.update(named);
        if (c.named) {
            gateway.sendChatEvent(delta);
        } else { // the gateway names the session of every chat event: this one is sent as it is
            // Sent raw with a hand-set seq so the payload can lack a sessionKey.
            delta["seq"] = 1;
            gateway.sendRaw(QString::fromStdString(
                Json{{"type", "event"}, {"event", "chat"}, {"payload", delta}}.dump()));
        }
        // Every case also sends an agent media event for the same session, so a shown case yields
        // three messages (delta, media, marker) and a hidden one only the marker.
        Json media{{"runId", "elsewhere"},
                   {"stream", "assistant"},
                   {"data", {{"mediaUrls", {"https://cdn.example.com/x.png"}}}}};
        media.update(named);
        gateway.sendAgentEvent(media);
        // An event that names the open session always shows: once it is here, the two before it were handled.
        const QString runOfMarker = QString("marker-%1").arg(++marker);
        chat(runOfMarker, {{"sessionKey", c.open}, {"state", "delta"}, {"deltaText", "marker"}});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !messages.isEmpty() && messages.last().idempotencyKey == runOfMarker; }, 2000));
        EXPECT_EQ(messages.size(), c.shown ? 3 : 1) << c.open << " / " << c.named.value_or("none");
    }

    // The user switches away while the reply runs: the rest of it stays out, and the run ends all the same.
    repo.switchSession(QString("agent:main:main"));
    runTask(repo.sendChatMessage("q"));
    const QString runId = repo.runId();
    // Switching away while the reply runs keeps its later events out of view; the run still ends
    // and nothing is spoken.
    repo.switchSession(QString("agent:main:work"));
    messages.clear();
    chat(runId, {{"sessionKey", "agent:main:main"}, {"state", "delta"}, {"deltaText", "late"}});
    chat(runId,
         {{"sessionKey", "agent:main:main"}, {"state", "final"}, {"message", messageWithText("late")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo.runId().isEmpty(); }, 2000));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(spoken.isEmpty());
}

TEST_F(GatewayRepositoryTest, AgentEventsAreTakenOncePerRunAndALossOnTheGatewayReloadsHistory) {
    connectAndSettle();
    // Builds an assistant media event; a missing seq leaves the field out.
    const auto media = [](const char* runId, std::optional<int> seq, const char* url) {
        Json e{{"runId", runId}, {"stream", "assistant"}, {"data", {{"mediaUrls", {url}}}}};
        if (seq)
            e["seq"] = *seq;
        return e;
    };
    // Each event names the picture it would add: what shows is what was taken.
    const QList<Json> events{
        media("r1", 1, "https://x/1.png"),
        media("r1", 1, "https://x/1-again.png"),   // the same number again
        media("r1", 4, "https://x/4.png"),         // a skip ahead is normal: merged text events
        media("r1", 3, "https://x/3-late.png"),    // an older one after a newer one
        media("r2", 1, "https://x/r2-1.png"),      // another run counts on its own
        media("r1", std::nullopt, "https://x/no-seq.png"),
        Json{{"runId", "r1"}, {"seq", 5}, {"stream", "lifecycle"}, {"data", {{"phase", "end"}}}},
        media("r3", 2, "https://x/marker.png"),
    };
    for (const Json& e : events) {
        if (e.contains("seq")) {
            gateway.sendAgentEvent(e);
        } else { // the gateway numbers every agent event: this one is sent as it is
            Json unnumbered = e;
            // Unnumbered events are sent with a ts field in the gateway's usual shape.
            unnumbered["ts"] = 1797318082213;
            gateway.sendRaw(QString::fromStdString(
                Json{{"type", "event"}, {"event", "agent"}, {"payload", unnumbered}}.dump()));
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !messages.isEmpty() && messages.last().content.value(0).text == QString("https://x/marker.png");
    }, 2000));
    QStringList shown;
    for (const ChatMessage& m : messages)
        shown << m.content.value(0).text.value_or(QString());
    EXPECT_EQ(shown, (QStringList{"https://x/1.png", "https://x/4.png", "https://x/r2-1.png",
                                  "https://x/no-seq.png", "https://x/marker.png"}));
    // Taking these events required no history reload.
    EXPECT_EQ(gateway.requests("chat.history").size(), 1);

    // The gateway says it lost events of a run in this chat: the history is read again; a loss in another
    // session's run leaves this chat alone.
    gateway.sendAgentEvent(Json{{"runId", "r4"},
                                {"stream", "error"},
                                {"sessionKey", "agent:main:other"},
                                {"data", {{"reason", "seq gap"}, {"expected", 3}, {"received", 5}}}});
    gateway.sendAgentEvent(Json{{"runId", "r4"},
                                {"stream", "error"},
                                {"sessionKey", "agent:main:main"},
                                {"data", {{"reason", "seq gap"}, {"expected", 3}, {"received", 5}}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.requests("chat.history").size() == 2; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(gateway.requests("chat.history").size(), 2);
}

TEST_F(GatewayRepositoryTest, TheSessionListFollowsTheGatewaysAnnouncements) {
    const Json oneSession = sessionsList;
    std::optional<Json> subscribe;
    // The subscription request goes unanswered until the test answers it by hand.
    gateway.methods["sessions.subscribe"] = [&](const Json& r) -> std::optional<Json> {
        subscribe = r;
        return std::nullopt; // answered by hand below
    };
    runTask(repo.connect(config()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return subscribe.has_value(); }, 2000));
    // The subscription asks for global sessions and leaves unknown ones out.
    EXPECT_EQ(subscribe->at("params"), (Json{{"includeGlobal", true}, {"includeUnknown", false}}));

    // A change announced before the answer arrives: the list in the answer is older than that change.
    sessionsList["sessions"].push_back({{"key", "agent:main:new"}, {"displayName", "New"}});
    gateway.sendEvent("sessions.changed", Json{{"sessionKey", "agent:main:new"}, {"reason", "create"}});
    gateway.send(FakeGateway::ok(*subscribe, Json{{"subscribed", true}, {"list", oneSession}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo.sessions().size() == 2; }, 2000));
    // The 400 ms wait passes the refresh the announcement scheduled; the older snapshot must not
    // have replaced the two-session list.
    QTest::qWait(400); // past the refresh the announcement scheduled
    EXPECT_EQ(repo.sessions().size(), 2) << "the older snapshot must not win";

    // A burst of announcements is one list request.
    const qsizetype listed = gateway.requests("sessions.list").size();
    sessionsList["sessions"].push_back({{"key", "agent:main:third"}, {"displayName", "Third"}});
    // Three announcements in a row result in one sessions.list request.
    for (int i = 0; i < 3; ++i)
        gateway.sendEvent("sessions.changed", Json{{"sessionKey", "agent:main:third"}, {"phase", "start"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo.sessions().size() == 3; }, 2000));
    QTest::qWait(400);
    EXPECT_EQ(gateway.requests("sessions.list").size(), listed + 1);

    // Every new connection subscribes again; its answer's list is taken as it stands.
    gateway.methods["sessions.subscribe"] = [&](const Json& r) {
        return FakeGateway::ok(r, Json{{"subscribed", true}, {"list", oneSession}});
    };
    gateway.dropConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo.connected() && repo.sessions().size() == 1; }, 5000));
    EXPECT_EQ(gateway.requests("sessions.subscribe").size(), 2);
    EXPECT_EQ(gateway.requests("sessions.list").size(), listed + 1);

    // A gateway that refuses the subscription is listed once, as before.
    gateway.methods["sessions.subscribe"] = [](const Json& r) {
        return FakeGateway::error(r, "INVALID_REQUEST", "unknown method: sessions.subscribe");
    };
    gateway.dropConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo.connected() && repo.sessions().size() == 3; }, 5000));
    EXPECT_EQ(gateway.requests("sessions.list").size(), listed + 2);
}

TEST_F(GatewayRepositoryTest, WhitespaceOnlySendDoesNothingAndFailedSendClearsRun) {
    connectAndSettle();
    QSignalSpy changed(&repo, &GatewayRepository::changed);
    // Text of whitespace alone sends nothing, echoes nothing and signals nothing.
    runTask(repo.sendChatMessage(" \n\t "));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(gateway.requests("chat.send").isEmpty());

    gateway.methods["chat.send"] = [](const Json& r) { return FakeGateway::error(r, "UNAVAILABLE", "busy"); };
    // A failed send reports the gateway's message and clears the run, while the echo stays shown.
    EXPECT_EQ(failureOf(repo.sendChatMessage("x")), QString("busy"));
    EXPECT_TRUE(repo.runId().isEmpty());
    EXPECT_EQ(messages.size(), 1); // the echo stays
}

TEST_F(GatewayRepositoryTest, AttachmentsAreSentAndEchoedWithoutData) {
    connectAndSettle();
    // The attachment's base64 goes in the request but is left out of the local echo.
    runTask(repo.sendChatMessage("看图", {OutgoingAttachment{"image", "image/png", "a.png", "QUJD"}}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].content[0].type, "image");
    EXPECT_EQ(messages[0].content[0].fileName, QString("a.png"));
    EXPECT_FALSE(messages[0].content[0].base64);
    EXPECT_EQ(gateway.requests("chat.send").value(0)["params"]["attachments"],
              Json::parse(R"([{"type":"image","content":"QUJD","mimeType":"image/png","fileName":"a.png"}])"));
}

TEST_F(GatewayRepositoryTest, HistoryEntriesBecomeMessages) {
    // Eight entries give six messages: the system entry and the tool-call-only entry are dropped.
    history["messages"] = Json::parse(R"([
        {"role":"user","content":"plain question","timestamp":5},
        {"role":"assistant","content":[{"type":"text","text":"MEDIA:./shots/PIC.JPG"}],"__openclaw":{"id":"oc-1"}},
        {"role":"assistant","content":[{"type":"output_text","text":"see\nMEDIA:https://cdn.example.com/a.mp3"}],"id":"a2"},
        {"role":"system","content":"hidden"},
        {"role":"user","content":"photo","MediaType":"image/png","MediaPaths":["  ","/tmp/p.png "]},
        {"role":"assistant","content":[{"type":"image","content":"QUJD","mimeType":"image/png"}]},
        {"role":"assistant","content":[{"type":"tool_call"}]},
        {"role":"user","text":"legacy"}
    ])");
    connectAndSettle();
    ASSERT_EQ(histories.size(), 1);
    const QList<ChatMessage> h = histories[0];
    ASSERT_EQ(h.size(), 6);
    // Ids come from "__openclaw.id" or "id" when present; otherwise a generated id with the "msg_"
    // prefix is used.
    EXPECT_TRUE(h[0].id.startsWith("msg_"));
    EXPECT_EQ(h[0].timestamp, 5);
    EXPECT_EQ(h[1].id, "oc-1");
    ASSERT_EQ(h[1].content.size(), 1);
    EXPECT_EQ(h[1].content[0].type, "image");
    // A MEDIA line alone becomes an image part named after the path's file name.
    EXPECT_EQ(h[1].content[0].fileName, QString("PIC.JPG"));
    // The text before a MEDIA line stays as text and an .mp3 URL becomes an audio part.
    EXPECT_EQ(h[2].content.size(), 2);
    EXPECT_EQ(h[2].content[0].text, QString("see"));
    EXPECT_EQ(h[2].content[1].type, "audio");
    // MediaPaths entries are trimmed, blank ones skipped, and the media part comes before the
    // message text.
    EXPECT_EQ(h[3].content[0].type, "image");
    EXPECT_EQ(h[3].content[0].text, QString("/tmp/p.png"));
    EXPECT_EQ(h[3].content[1].text, QString("photo"));
    EXPECT_EQ(h[4].content[0].base64, QString("QUJD"));
    EXPECT_EQ(h[5].content[0].text, QString("legacy"));
    QSet<QString> ids;
    for (const auto& m : h)
        ids << m.id;
    EXPECT_EQ(ids.size(), h.size()); // generated ids never collide within one load
}

TEST_F(GatewayRepositoryTest, OlderHistoryComesPageByPageDownToTheFirstMessage) {
    Json transcript = Json::array();
    // 450 entries with ids 0 to 449; historyPage serves a window from the end based on limit and
    // offset.
    for (int i = 0; i < 450; ++i)
        transcript.push_back(
            {{"role", "user"}, {"content", "q" + std::to_string(i)}, {"id", std::to_string(i)}});
    gateway.methods["chat.history"] = [&](const Json& r) {
        return FakeGateway::ok(r, FakeGateway::historyPage(r, transcript));
    };
    QList<QList<ChatMessage>> older;
    QObject::connect(&repo, &GatewayRepository::olderHistoryEvent,
                     [&](const QList<ChatMessage>& page) { older << page; });
    const auto idsOf = [](const QList<ChatMessage>& page) {
        return page.isEmpty() ? QString() : page.first().id + ".." + page.last().id;
    };

    connectAndSettle();
    // The first request asks for the latest page only; 200 entries come back, ids 250 to 449.
    EXPECT_EQ(gateway.requests("chat.history").value(0)["params"],
              (Json{{"sessionKey", "agent:main:main"}, {"limit", GatewayRepository::kHistoryPageSize}}));
    EXPECT_EQ(idsOf(histories.value(0)), "250..449");
    EXPECT_TRUE(repo.hasOlderHistory());

    runTask(repo.loadOlderHistory());
    // The next page is asked at offset 200, giving 50 to 249, and the last one holds 0 to 49.
    EXPECT_EQ(gateway.requests("chat.history").value(1)["params"]["offset"], 200);
    EXPECT_EQ(idsOf(older.value(0)), "50..249");
    EXPECT_TRUE(repo.hasOlderHistory());
    runTask(repo.loadOlderHistory());
    EXPECT_EQ(idsOf(older.value(1)), "0..49");
    EXPECT_FALSE(repo.hasOlderHistory());

    // Once the first message is loaded, another call sends no request.
    runTask(repo.loadOlderHistory()); // the first message is loaded: nothing more is asked
    EXPECT_EQ(gateway.requests("chat.history").size(), 3);
    EXPECT_EQ(older.size(), 2);
}

TEST_F(GatewayRepositoryTest, AnOlderPageIsAskedOnceAndDroppedWhenTheSessionChangedMeanwhile) {
    Json transcript = Json::array();
    for (int i = 0; i < 300; ++i)
        transcript.push_back({{"role", "user"}, {"content", "q"}, {"id", std::to_string(i)}});
    bool failOlder = true;
    // When set, replaces the page's nextOffset so paging can be checked against an offset that
    // does not move back.
    Json brokenNext; // set: the gateway names an offset that does not move back
    gateway.methods["chat.history"] = [&](const Json& r) {
        if (r["params"].contains("offset") && failOlder)
            return FakeGateway::error(r, "UNAVAILABLE", "busy");
        Json page = FakeGateway::historyPage(r, transcript);
        if (!brokenNext.is_null() && page.contains("nextOffset"))
            page["nextOffset"] = brokenNext;
        return FakeGateway::ok(r, page);
    };
    int older = 0;
    QObject::connect(&repo, &GatewayRepository::olderHistoryEvent, [&] { ++older; });
    connectAndSettle();

    // A failure keeps the place: the same page is asked again next time.
    runTask(repo.loadOlderHistory());
    EXPECT_EQ(older, 0);
    EXPECT_TRUE(repo.hasOlderHistory());
    EXPECT_FALSE(repo.olderHistoryLoading());
    failOlder = false;

    // Two asks while one is on its way send one request; a switch meanwhile makes its answer stale.
    auto first = repo.loadOlderHistory();
    auto second = repo.loadOlderHistory();
    repo.switchSession("agent:main:other");
    runTask(std::move(first));
    runTask(std::move(second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !repo.historyLoading(); }, 2000));
    // Four history requests so far: the first load, the failed page, the one shared older page,
    // and the reload after the switch. The older page's answer arrives after the switch and is
    // dropped.
    EXPECT_EQ(gateway.requests("chat.history").size(), 4);
    EXPECT_EQ(older, 0);
    EXPECT_EQ(histories.size(), 2);

    // The next history answer carries nextOffset 0, which ends paging.
    brokenNext = 0;
    repo.switchSession();
    ASSERT_TRUE(QTest::qWaitFor([&] { return histories.size() == 3 && !repo.historyLoading(); }, 2000));
    EXPECT_FALSE(repo.hasOlderHistory()) << "an offset that does not move back ends the paging";
}

TEST_F(GatewayRepositoryTest, MainKeyFallsBackToConfigScope) {
    // With no session defaults in the hello, the main key comes from the config's session scope,
    // trimmed.
    gateway.hello["snapshot"].erase("sessionDefaults");
    gateway.methods["config.get"] = [](const Json& r) {
        return FakeGateway::ok(r, Json{{"config", {{"session", {{"scope", " global "}}}}}});
    };
    connectAndSettle();
    EXPECT_EQ(repo.sessionKey(), QString("global"));
}

TEST_F(GatewayRepositoryTest, SessionOperations) {
    connectAndSettle();
    // A strictly typed listing: one wrong type refuses the whole answer and keeps the list.
    sessionsList = Json::parse(R"({"sessions":[{"key":"a","pinned":"yes"}]})");
    EXPECT_TRUE(failureOf(repo.listSessions()));
    EXPECT_EQ(repo.sessions().size(), 1);

    sessionsList = Json::parse(R"({"sessions":[{"key":"agent:main:main"},{"key":"k2","agentId":"main","label":"L"}]})");
    runTask(repo.listSessions());
    // A blank label is refused without a request; a valid one is trimmed and sent with the
    // session's agentId.
    EXPECT_EQ(failureOf(repo.updateSessionLabel("", "  ", "k2")), QString("标签不能为空"));
    EXPECT_TRUE(gateway.requests("sessions.patch").isEmpty());
    runTask(repo.updateSessionLabel("", " Work ", "k2"));
    EXPECT_EQ(gateway.requests("sessions.patch").value(0)["params"],
              Json({{"key", "k2"}, {"agentId", "main"}, {"label", "Work"}}));

    // Only the thinking level is sent; the model is left as it was.
    runTask(repo.setSessionConfig(std::nullopt, QString("high")));
    EXPECT_EQ(gateway.requests("sessions.patch").value(1)["params"],
              Json({{"key", "agent:main:main"}, {"thinkingLevel", "high"}}));
    EXPECT_EQ(repo.thinkingLevel(), "high");
    EXPECT_EQ(repo.model(), QString("fake/model"));

    gateway.methods["sessions.delete"] = &FakeGateway::sessionDeleted;
    // Deleting another session keeps the open key; deleting the open session clears it.
    runTask(repo.deleteSession(" ", "k2"));
    EXPECT_EQ(gateway.requests("sessions.delete").value(0)["params"], Json({{"key", "k2"}, {"deleteTranscript", true}}));
    EXPECT_EQ(repo.sessionKey(), QString("agent:main:main"));
    runTask(repo.deleteSession("main", "agent:main:main"));
    EXPECT_FALSE(repo.sessionKey());
}

// At the most talkative level, the log names runs, counts and lengths, never what was said: not the user's
// question, the streamed or final reply, the history, a failed run's text, nor a session entry.
TEST_F(GatewayRepositoryTest, NoChatTextReachesTheLogAtAnyLevel) {
    QStringList log;
    loggedLines = &log;
    // Lines from the gateway frame trace category are skipped, and every message is still passed
    // on to the previous handler.
    handlerBefore =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& m) {
            // The frame trace is a test recording, off at every level of the program's own setting.
            if (loggedLines && QLatin1String(context.category) != lcGatewayFrames().categoryName())
                *loggedLines << m;
            if (handlerBefore)
                handlerBefore(type, context, m);
        });
    Logging::configure("debug");
    // Runs on every exit from the test, failed assertions included, so the log level and handler
    // never leak into other tests.
    const auto restore = qScopeGuard([] {
        Logging::configure("");
        qInstallMessageHandler(handlerBefore);
        loggedLines = nullptr;
    });
    // Every piece of chat text in this test, from history, question, delta, agent event, final and
    // error to the session label, contains one common substring that no log line may contain.
    history["messages"] =
        Json::array({{{"role", "user"}, {"content", "秘密的旧问题"}, {"timestamp", 1}},
                     {{"role", "assistant"}, {"content", "秘密的旧回答"}, {"timestamp", 2}}});
    gateway.methods["sessions.patch"] = [](const Json& r) {
        return FakeGateway::ok(
            r, {{"ok", true}, {"key", "agent:main:main"}, {"entry", {{"label", "秘密的标签"}}}});
    };
    connectAndSettle();

    runTask(repo.sendChatMessage("秘密的问题"));
    QString runId = repo.runId();
    chat(runId, {{"state", "delta"}, {"deltaText", "秘密的"}});
    gateway.sendAgentEvent({{"runId", toStd(runId)},
                            {"stream", "assistant"},
                            {"sessionKey", "agent:main:main"},
                            {"data", {{"text", "秘密的回答"}, {"delta", "回答"}}}});
    chat(runId, {{"state", "final"}, {"message", messageWithText("秘密的回答")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo.runId().isEmpty(); }, 2000));
    runTask(repo.sendChatMessage("秘密的第二个问题"));
    runId = repo.runId();
    chat(runId,
         {{"state", "error"}, {"message", messageWithText("秘密的半句")}, {"errorMessage", "秘密的失败"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo.runId().isEmpty(); }, 2000));
    runTask(repo.setSessionConfig(std::nullopt, QString("high")));

    // Ensures the debug level really produced output, so the check below cannot pass on an empty
    // log.
    ASSERT_FALSE(log.isEmpty()); // diagnostics were on
    for (const QString& line : log)
        EXPECT_FALSE(line.contains("秘密")) << line.toStdString();
}

} // namespace
