/*
 * Drives GatewayRepository as the app does, against the real gateway and its fake model, which
 * answers every message with gateway.modelReply(). Each test connects, then waits until a session
 * key is set and the first history arrives through sessionUpdateEvent. It sends with
 * sendChatMessage and treats pendingRunEvent, which carries the finished reply text, as the end of
 * a run. Two tests put a TcpRelay between the repository and the gateway so that they can cut the
 * connection, or hold it shut, while a reply streams. config() always points straight at the
 * gateway and never through a relay.
 */
#include "data/repository/GatewayRepository.h"
#include "data/service/GatewaySession.h"
#include "support/E2eGateway.h"
#include "support/EachReportedMessage.h"
#include "support/RunTask.h"
#include "support/TcpRelay.h"
#include "support/TempDeviceIdentity.h"

#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// The repository as the app uses it, against the real gateway and its fake model.
class GatewayRepositoryChatTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString(); }

    GatewayConnectConfig config() const {
        return GatewayConnectConfig::fromServer(ServerConfig{.id = "e2e", .name = "e2e", .host = "127.0.0.1",
                                                             .port = gateway.url().port(), .token = gateway.token()});
    }

    E2eGateway gateway;
    TempDeviceIdentity identity;
};

TEST_F(GatewayRepositoryChatTest, ChatStreamsIntoOneMessageAndSessionsCanBeManaged) {
    GatewayRepository repo{identity.provider()};
    QList<ChatMessage> messages;
    QStringList spoken;
    int histories = 0;
    // Every report of a message is collected, and a streaming reply is reported again as it grows.
    // Because of that, the checks below count distinct ids instead of entries.
    onEachReportedMessage(repo, [&](const ChatMessage& m) { messages << m; });
    // pendingRunEvent fires once when a run ends, with the final text, and here it stands for the
    // spoken reply.
    QObject::connect(&repo, &GatewayRepository::pendingRunEvent, [&](const QString& t) { spoken << t; });
    QObject::connect(&repo, &GatewayRepository::sessionUpdateEvent, [&](const QList<ChatMessage>&) { ++histories; });

    runTask(repo.connect(config()));
    ASSERT_TRUE(repo.connected()) << repo.statusMessageText().toStdString();
    // Waiting for histories == 1 makes sure the first history after connect has loaded before
    // anything is sent, so later history counts start from a known point.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo.sessionKey().has_value() && histories == 1; }, 15000));
    EXPECT_EQ(repo.sessionKey(), QString("agent:main:main"));

    runTask(repo.sendChatMessage("你好，请回复"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spoken.isEmpty(); }, 60000)) << "no final reply";
    QSet<QString> assistantIds;
    QString lastText;
    for (const ChatMessage& m : messages)
        if (m.role == QLatin1String("assistant")) {
            assistantIds << m.id;
            // Only the first content part is read. Because the loop overwrites lastText, it ends
            // holding the text of the last assistant report.
            lastText = m.content.value(0).text.value_or(QString());
        }
    EXPECT_EQ(assistantIds.size(), 1) << "the reply must grow one message";
    EXPECT_EQ(lastText, gateway.modelReply());
    EXPECT_EQ(spoken, QStringList{gateway.modelReply()});
    // An empty run id means the repository closed the run once the final event came.
    EXPECT_TRUE(repo.runId().isEmpty());

    // A fresh key is used so that no earlier session collides with it. The checks use created.key,
    // the key the gateway returned, not this one.
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const GatewayCreateSessionResponse created = runTask(repo.createSession(key));
    EXPECT_FALSE(created.key.isEmpty());
    const auto hasKey = [&](const QString& k) {
        return std::any_of(repo.sessions().begin(), repo.sessions().end(), [&](const auto& e) { return e.key == k; });
    };
    // createSession has already refreshed repo.sessions() by the time runTask returns, so the list
    // is checked at once.
    ASSERT_TRUE(hasKey(created.key)) << created.key.toStdString();
    // The label is passed with spaces around it, and shownName later yields it without them.
    runTask(repo.updateSessionLabel(QString(), QStringLiteral(" 工作 "), created.key));
    const auto entry = std::find_if(repo.sessions().begin(), repo.sessions().end(),
                                    [&](const auto& e) { return e.key == created.key; });
    ASSERT_NE(entry, repo.sessions().end());
    EXPECT_EQ(entry->shownName(), "工作");
    // deleteSession takes the entry's agent id and falls back to an empty string when the entry
    // has none.
    runTask(repo.deleteSession(entry->agentId.value_or(QString()), created.key));
    EXPECT_FALSE(hasKey(created.key));

    runTask(repo.listModels());
    ASSERT_FALSE(repo.models().isEmpty());
    const Json first = repo.models().first();
    // A model is addressed as "provider/id", for example "p" and "m" become "p/m", and that string
    // is what repo.model() reports afterwards.
    const QString modelId = QString::fromStdString(first.value("provider", std::string())) + "/" +
                            QString::fromStdString(first.value("id", std::string()));
    // setSessionConfig applies to the current session, so the test asserts that deleting the
    // created session left the main one selected.
    ASSERT_EQ(repo.sessionKey(), QString("agent:main:main"));
    runTask(repo.setSessionConfig(modelId, QStringLiteral("off"))); // the fake model only thinks "off"
    EXPECT_EQ(repo.model(), modelId);
    EXPECT_EQ(repo.thinkingLevel(), "off");

    runTask(repo.disconnect());
}

// The connection drops while a long reply streams and comes back while the gateway still runs it: the reply
// goes on in the same bubble and ends as the gateway stored it, nothing lost and nothing doubled.
TEST_F(GatewayRepositoryChatTest, AReplyStreamingWhenTheConnectionDropsEndsComplete) {
    // The relay listens on its own port and forwards to the gateway. The repository below connects
    // to network.port(), so cutting the relay drops the repository's link while the gateway keeps
    // running.
    TcpRelay network(quint16(gateway.url().port()));
    GatewayRepository repo{identity.provider()};
    QList<ChatMessage> messages;
    QStringList finished;
    int histories = 0;
    onEachReportedMessage(repo, [&](const ChatMessage& m) { messages << m; });
    QObject::connect(&repo, &GatewayRepository::pendingRunEvent, [&](const QString& t) { finished << t; });
    QObject::connect(&repo, &GatewayRepository::sessionUpdateEvent, [&](const QList<ChatMessage>&) { ++histories; });
    runTask(repo.connect(GatewayConnectConfig::fromServer(ServerConfig{
        .id = "e2e", .name = "e2e", .host = "127.0.0.1", .port = network.port(), .token = gateway.token()})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo.sessionKey().has_value() && histories == 1; }, 15000));

    runTask(repo.sendChatMessage("请慢慢写长文"));
    const auto assistantMessages = [&] {
        QList<ChatMessage> out;
        for (const ChatMessage& m : messages)
            if (m.role == QLatin1String("assistant"))
                out << m;
        return out;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !assistantMessages().isEmpty(); }, 60000)) << "no reply began";
    // Dropping every relayed connection makes the session reconnect by itself through the relay.
    network.cutAll();
    // A second history load marks the reconnect, and by then the relay has seen exactly two
    // connections: the first and the one after the cut.
    ASSERT_TRUE(QTest::qWaitFor([&] { return histories == 2; }, 15000)) << "no history after the reconnect";
    EXPECT_EQ(network.connections(), 2);
    // The run id is still set because the reconnect took up the run the gateway was still
    // streaming instead of ending it.
    EXPECT_FALSE(repo.runId().isEmpty()) << "the run still streaming was not taken up again";

    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 60000)) << "the reply never ended here";
    QSet<QString> bubbles;
    for (const ChatMessage& m : assistantMessages())
        bubbles << m.id;
    // Tokens from before and after the cut must land in the same message id.
    EXPECT_EQ(bubbles.size(), 1) << "the reply must grow one bubble";

    // What the gateway stored is what the bubble shows.
    QList<ChatMessage> stored;
    // This second handler stores the history that beginHistoryLoad emits before runTask returns.
    // The gateway's stored last message is then compared with the last text shown.
    QObject::connect(&repo, &GatewayRepository::sessionUpdateEvent, [&](const QList<ChatMessage>& h) { stored = h; });
    runTask(repo.beginHistoryLoad());
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.last().role, "assistant");
    EXPECT_EQ(assistantMessages().last().content.value(0).text, stored.last().content.value(0).text);
    runTask(repo.disconnect());
}

// The connection drops while a reply streams and comes back only after the gateway has finished it: the
// history brings the whole reply, and the run is over, so the composer offers to send again.
TEST_F(GatewayRepositoryChatTest, AReplyThatEndsWhileTheConnectionIsDownIsOverOnReturn) {
    TcpRelay network(quint16(gateway.url().port()));
    GatewayRepository repo{identity.provider()};
    // Quick retries, so that the return is seen soon after the network is back.
    repo.setSessionFactory(
        [&](const GatewayConnectConfig& c, GatewayPushHandler onPush, GatewayDisconnectHandler onDisconnect) {
            GatewayTimings timings;
            timings.backoffInitial = std::chrono::milliseconds(100);
            timings.backoffMax = std::chrono::milliseconds(500);
            return defaultGatewaySessionFactory(c, identity.provider(), std::move(onPush),
                                                std::move(onDisconnect), timings);
        });
    QList<QList<ChatMessage>> histories;
    bool replyBegan = false;
    onEachReportedMessage(repo, [&](const ChatMessage& m) {
        replyBegan = replyBegan || m.role == QLatin1String("assistant");
    });
    QObject::connect(&repo, &GatewayRepository::sessionUpdateEvent,
                     [&](const QList<ChatMessage>& h) { histories << h; });
    runTask(repo.connect(GatewayConnectConfig::fromServer(ServerConfig{
        .id = "e2e", .name = "e2e", .host = "127.0.0.1", .port = network.port(), .token = gateway.token()})));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return repo.sessionKey().has_value() && histories.size() == 1; }, 15000));
    const QString session = *repo.sessionKey();

    runTask(repo.sendChatMessage("请慢慢写长文"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return replyBegan; }, 60000)) << "no reply began";
    // While it holds, the relay keeps reconnect attempts from reaching the gateway, so after the
    // cut the repository stays disconnected until holding is released.
    network.setHolding(true);
    network.cutAll();

    // Another client watches the gateway store the whole reply while this one is cut off.
    GatewayRepository watcher{identity.provider()};
    // The watcher connects directly with config(), so the relay's hold does not affect it.
    runTask(watcher.connect(config()));
    ASSERT_TRUE(watcher.connected());
    // The last five messages are enough to see whether the reply is stored last.
    const Json params{{"sessionKey", session.toStdString()}, {"limit", 5}};
    Json stored;
    // The predicate polls chat.history until the gateway no longer reports an in-flight run and
    // the newest message is from the assistant, meaning the reply finished while this repository
    // was cut off.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            stored = runTask(watcher.requestKnown(QStringLiteral("chat.history"), params));
            const Json& last =
                stored.value("messages", Json::array()).empty() ? Json() : stored["messages"].back();
            return !stored.contains("inFlightRun") && last.value("role", "") == "assistant";
        },
        60000))
        << "the gateway did not finish the reply";
    // While it is cut off, the repository still believes its run is going, because it has had no
    // word that the run ended.
    EXPECT_FALSE(repo.connected());
    EXPECT_FALSE(repo.runId().isEmpty());

    // Releasing the relay lets the next back-off attempt through, and the history loaded on return
    // is the second.
    network.setHolding(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return histories.size() == 2; }, 15000))
        << "no history after the return";
    // The history brought back a finished reply, so the run id must be cleared even though no end
    // event ever arrived here.
    EXPECT_TRUE(repo.runId().isEmpty()) << "the run the gateway finished is still running here";
    ASSERT_FALSE(histories.last().isEmpty());
    EXPECT_EQ(histories.last().last().role, "assistant");
    runTask(watcher.disconnect());
    runTask(repo.disconnect());
}

// Two clients of one gateway: what one of them runs in another session stays out of the chat the other shows,
// while a run it starts in the shown session streams in there as well.
TEST_F(GatewayRepositoryChatTest, ARunInAnotherSessionStaysOutOfTheOpenChat) {
    // Both repositories use the same identity provider, so they differ only in the session they
    // show.
    GatewayRepository shown{identity.provider()};
    QList<ChatMessage> seen;
    int histories = 0;
    onEachReportedMessage(shown, [&](const ChatMessage& m) { seen << m; });
    QObject::connect(&shown, &GatewayRepository::sessionUpdateEvent,
                     [&](const QList<ChatMessage>&) { ++histories; });
    runTask(shown.connect(config()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.sessionKey().has_value() && histories == 1; }, 15000));

    GatewayRepository elsewhere{identity.provider()}; // another device, or a scheduled job
    QStringList finished;
    QObject::connect(&elsewhere, &GatewayRepository::pendingRunEvent,
                     [&](const QString& t) { finished << t; });
    runTask(elsewhere.connect(config()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere.sessionKey().has_value(); }, 15000));
    // This session exists only for this test and is deleted at its end.
    const GatewayCreateSessionResponse other =
        runTask(elsewhere.createSession(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    elsewhere.switchSession(other.key);
    runTask(elsewhere.sendChatMessage("另一个会话"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 60000))
        << "no reply in the other session";
    // The wait leaves time for any stray event from the other session to reach shown before it is
    // checked for none.
    QTest::qWait(500);
    EXPECT_TRUE(seen.isEmpty()) << seen.value(0).content.value(0).text.value_or(QString()).toStdString();

    // Switching to shown's key makes the next run belong to the session that shown displays.
    elsewhere.switchSession(shown.sessionKey());
    runTask(elsewhere.sendChatMessage("同一个会话"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, 60000))
        << "no reply in the shown session";
    // The reply from the other client streams into shown, and its last message is the model's
    // reply.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 5000));
    EXPECT_EQ(seen.last().role, "assistant");
    EXPECT_EQ(seen.last().content.value(0).text, gateway.modelReply());

    // An empty agent id is passed here.
    runTask(elsewhere.deleteSession(QString(), other.key));
    runTask(elsewhere.disconnect());
    runTask(shown.disconnect());
}

} // namespace
