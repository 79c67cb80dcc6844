#include "app/Providers.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/E2eGateway.h"
#include "support/RunTask.h"
#include "support/ShellWindowTest.h"
#include "support/TcpRelay.h"
#include "support/TempDeviceIdentity.h"
#include "ui/view_model/Router.h"

#include <QElapsedTimer>
#include <QTest>
#include <cstdio>

namespace {

const QString kMain = QStringLiteral("agent:main:main");

// The app's window against the real gateway, and a second connection of the test's own with the questions
// scope that asks the app's open session what an agent would ask.
class QuestionsEndToEnd : public ShellWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString();
        ShellWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        openChatOn(server());
        if (HasFatalFailure())
            return;
        ASSERT_EQ(repo().sessionKey().value_or(QString()), kMain);
        runTask(asker.connect(GatewayConnectConfig::fromServer(gateway.server())));
        ASSERT_TRUE(asker.connected()) << asker.statusMessageText().toStdString();
    }

    // Nothing asked here waits on after the test, for another test's screen to show.
    void TearDown() override {
        for (const QString& id : std::as_const(asked))
            (void)failureOf(asker.requestKnown("question.resolve", Json{{"id", toStd(id)}, {"cancel", true}}));
        ShellWindowTest::TearDown();
    }

    virtual ServerConfig server() { return gateway.server(); }

    // Asks the open session to choose between two options (an own answer allowed); the question's id.
    QString ask(const QString& text) {
        const Json params{
            {"questions",
             {{{"questionId", "target"},
               {"header", "部署"},
               {"question", toStd(text)},
               {"options", {{{"label", "Staging"}}, {{"label", "Production"}, {"description", "真实用户会看到"}}}},
               {"isOther", true}}}},
            {"sessionKey", toStd(kMain)},
            {"timeoutMs", 300000}};
        const Json answer = runTask(asker.requestKnown("question.request", params));
        const QString id = toQString(answer.value("id", ""));
        EXPECT_FALSE(id.isEmpty()) << answer.dump();
        asked << id;
        return id;
    }

    QQuickItem* card() { return driver->find("questionCard"); }
    QQuickItem* part(const QString& name) { return driver->find(name, card()); }
    bool shows(const QString& name, const QString& text) {
        QQuickItem* item = part(name);
        return item && item->isVisible() && item->property("text").toString() == text;
    }
    bool cardShowing(const QString& text) {
        QQuickItem* c = card();
        return c && c->isVisible() && shows("questionText", text);
    }
    // The card of the question with its two options, "其他…" and "跳过".
    bool cardComplete(const QString& text) {
        return cardShowing(text) && shows("questionOption:0", "Staging") && shows("questionOption:1", "Production") &&
               shows("questionOther", "其他…") && shows("questionSkip", "跳过");
    }
    // Clicks a part of the card once it is laid out, as it is by the time a hand can reach it.
    void clickOnCard(const QString& name) {
        QTest::qWait(200);
        clickOn(name, card());
    }
    bool cardGone() {
        QQuickItem* c = card();
        return !c || !c->isVisible();
    }

    // What "question.waitAnswer" tells the asker, asked before the app answers.
    QCoro::Task<Json> waitAnswer(const QString& id) {
        return asker.requestKnown("question.waitAnswer", Json{{"id", toStd(id)}, {"timeoutMs", 30000}},
                                  std::chrono::seconds(40));
    }

    E2eGateway gateway;
    TempDeviceIdentity askerIdentity;
    GatewayRepository asker{askerIdentity.provider()};
    QStringList asked;
};

// The same window reaching the gateway through a network that can fail under it; the asker goes straight.
class QuestionsOverAFailingNetwork : public QuestionsEndToEnd {
protected:
    ServerConfig server() override {
        ServerConfig s = gateway.server();
        s.port = network.port();
        return s;
    }

    TcpRelay network{quint16(gateway.url().port())};
};

TEST_F(QuestionsEndToEnd, TheCardAnswersSkipsAndLeavesWhenAnsweredElsewhere) {
    // Shown within two seconds of the gateway taking the question, with both options, "其他…" and "跳过".
    const QString first = ask("部署到哪里？");
    QElapsedTimer shown;
    shown.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cardComplete("部署到哪里？"); }, 2000))
        << "after " << shown.elapsed() << " ms";
    std::printf("[question] card complete after %lld ms\n", qlonglong(shown.elapsed()));
    shoot("question-card");

    // The option clicked is exactly the answer the asker gets.
    QCoro::Task<Json> answer = waitAnswer(first);
    clickOnCard("questionOption:1");
    const Json answered = runTask(std::move(answer));
    EXPECT_EQ(answered.dump(), R"({"status":"answered","answers":{"answers":{"target":["Production"]}}})");
    EXPECT_TRUE(QTest::qWaitFor([&] { return cardGone(); }, 5000));

    // Answered from the asker's own connection: it leaves the app's screen.
    const QString second = ask("发布说明用哪种语言？");
    ASSERT_TRUE(QTest::qWaitFor([&] { return cardComplete("发布说明用哪种语言？"); }, 5000));
    runTask(asker.requestKnown("question.resolve",
                               Json{{"id", toStd(second)}, {"answers", {{"answers", {{"target", Json::array({"Staging"})}}}}}}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cardGone(); }, 5000));

    // "跳过" declines it.
    const QString third = ask("现在重启服务吗？");
    ASSERT_TRUE(QTest::qWaitFor([&] { return cardComplete("现在重启服务吗？"); }, 5000));
    QCoro::Task<Json> skipped = waitAnswer(third);
    clickOnCard("questionSkip");
    EXPECT_EQ(runTask(std::move(skipped)).dump(), R"({"status":"cancelled"})");
    EXPECT_TRUE(QTest::qWaitFor([&] { return cardGone(); }, 5000));
}

TEST_F(QuestionsOverAFailingNetwork, AQuestionAskedWhileAwayAppearsAfterReconnectAndRestart) {
    network.setHolding(true);
    network.cutAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !repo().connected(); }, 10000));
    const QString id = ask("离线时的问题？");
    QTest::qWait(300);
    EXPECT_TRUE(cardGone());

    network.setHolding(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo().connected(); }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cardComplete("离线时的问题？"); }, 10000));

    // Still waiting when the app starts again: there again.
    restartApp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo().connected() && !repo().historyLoading(); }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cardComplete("离线时的问题？"); }, 10000));
    QCoro::Task<Json> answer = waitAnswer(id);
    clickOnCard("questionOption:0");
    EXPECT_EQ(runTask(std::move(answer)).dump(), R"({"status":"answered","answers":{"answers":{"target":["Staging"]}}})");
}

} // namespace
