#include "app/Providers.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/E2eGateway.h"
#include "support/TcpRelay.h"
#include "support/ShellWindowTest.h"
#include "ui/view_model/ChatViewModel.h"
#include "ui/view_model/Router.h"

#include <QDir>
#include <QTest>
#include <cstdio>

namespace {

// A user's afternoon in the app's window against the real gateway: chat with a streamed reply, then sessions
// created, switched, renamed and deleted, and the model changed. Each step leaves a picture of the window in
// the harness's run folder (screenshots/), for a person to look at.
class ChatWindowEndToEnd : public ShellWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString();
        ShellWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        openChatOn(server());
        if (HasFatalFailure())
            return;
        panel = sidebarPanel();
        ASSERT_NE(panel, nullptr);
    }

    void screenshot(const QString& name) {
        const QString dir = gateway.screenshotDir();
        QDir().mkpath(dir);
        QTest::qWait(300); // animations settle
        const QString path = dir + "/" + name + ".png";
        EXPECT_TRUE(window()->grabWindow().save(path)) << path.toStdString();
        std::printf("[screenshot] %s\n", path.toUtf8().constData());
    }

    // The text of the newest assistant bubble as the list shows it now; empty when there is none.
    QString newestReply() {
        const QList<ChatDisplayMessage>& shown = chatViewModel().messages()->messages();
        for (auto it = shown.crbegin(); it != shown.crend(); ++it)
            if (it->authorId == "assistant" && it->kind == ChatDisplayMessage::Kind::Text)
                return it->text;
        return {};
    }

    // How many replies the chat shows.
    int repliesSoFar() {
        int n = 0;
        for (const ChatDisplayMessage& m : chatViewModel().messages()->messages())
            n += m.authorId == "assistant" && m.kind == ChatDisplayMessage::Kind::Text;
        return n;
    }

    // Types a message into the composer and sends it with Enter.
    void send(const QString& text) {
        clickOn("composerInput");
        type(text);
        press(Qt::Key_Return);
    }

    bool sessionShownAs(const QString& key, const QString& name) {
        return QTest::qWaitFor([&] {
            QQuickItem* row = sessionRow(panel, key);
            return row && row->property("text").toString() == name;
        });
    }

    // The gateway as the app is given it.
    virtual ServerConfig server() { return gateway.server(); }

    E2eGateway gateway;
    QQuickItem* panel = nullptr;
};

// The same window reaching the gateway through a network that can fail under it.
class ChatWindowOverAFailingNetwork : public ChatWindowEndToEnd {
protected:
    ServerConfig server() override {
        ServerConfig s = gateway.server();
        s.port = network.port();
        return s;
    }

    TcpRelay network{quint16(gateway.url().port())};
};

TEST_F(ChatWindowEndToEnd, AReplyStreamsSessionsComeAndGoAndTheModelChanges) {
    const QString mainKey = repo().sessionKey().value_or(QString());
    EXPECT_EQ(mainKey, "agent:main:main");
    screenshot("01-connected");

    // A long reply grows in one bubble, piece by piece, while the stop button stands in for send.
    const int before = repliesSoFar(); // the main session may hold replies of earlier tests
    send(QStringLiteral("请写长文：介绍一下流式回复"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chatViewModel().running(); }, 30000));
    QList<qsizetype> lengths;
    bool midStreamShot = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const qsizetype length = repliesSoFar() > before ? newestReply().size() : 0;
            if (length > 0 && (lengths.isEmpty() || lengths.last() != length))
                lengths << length;
            if (lengths.size() == 3 && !midStreamShot) {
                midStreamShot = true;
                EXPECT_TRUE(driver->find("stopButton")->isVisible());
                screenshot("02-streaming");
            }
            return !chatViewModel().running();
        },
        60000));
    std::printf("[stream] bubble lengths seen: %d, last %lld\n", int(lengths.size()),
                lengths.isEmpty() ? 0LL : qlonglong(lengths.last()));
    EXPECT_GE(lengths.size(), 3) << "the reply should grow in several steps";
    EXPECT_TRUE(std::is_sorted(lengths.cbegin(), lengths.cend()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return newestReply().endsWith(QStringLiteral("谢谢阅读。")); }, 10000));
    EXPECT_TRUE(newestReply().startsWith(QStringLiteral("# 流式回复示例")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver->find("sendButton")->isVisible(); }));
    screenshot("03-reply-done");

    // A new session opens empty and chats on its own.
    clickOn("newSessionButton", panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo().sessionKey() != mainKey; }, 30000));
    const QString newKey = repo().sessionKey().value_or(QString());
    ASSERT_NE(sessionRow(panel, newKey), nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !repo().historyLoading() && shownMessages().isEmpty(); }, 30000));
    send(QStringLiteral("你好"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return newestReply() == gateway.modelReply(); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chatViewModel().running(); }, 30000));
    screenshot("04-new-session");

    // Back to the first session: its history comes back from the gateway.
    clickOn("sessionRow:" + mainKey, panel);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return repo().sessionKey() == mainKey && newestReply().endsWith(QStringLiteral("谢谢阅读。"));
        },
        30000));
    EXPECT_TRUE(shownMessages().first().startsWith(QStringLiteral("me: ")));
    screenshot("05-switched-back");

    // Rename the new session.
    openSessionMenu(panel, newKey, "sessionMenuRename");
    QObject* rename = popup(panel, "renameDialog");
    ASSERT_NE(rename, nullptr);
    type(QStringLiteral("工作"));
    screenshot("06-rename-dialog");
    press(Qt::Key_Return);
    ASSERT_TRUE(popupClosed(panel, "renameDialog"));
    EXPECT_TRUE(sessionShownAs(newKey, QStringLiteral("工作")));
    screenshot("07-renamed");

    // Change the model from the model button's menus.
    QQuickItem* modelButton = driver->waitFor("modelButton");
    ASSERT_NE(modelButton, nullptr);
    std::printf("[model] before: %s\n", modelButton->property("text").toString().toUtf8().constData());
    clickOn("modelButton");
    QQuickItem* thinker = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int i = 0; QQuickItem* entry = driver->find(QStringLiteral("modelMenuEntry:%1").arg(i)); ++i)
                if (entry->property("text").toString() == QStringLiteral("Fake Thinker"))
                    thinker = entry;
            return thinker && thinker->isVisible();
        },
        30000));
    screenshot("08-model-menu");
    ASSERT_TRUE(driver->click(thinker));
    // A reasoning model may offer thinking levels: the first is taken when the menu comes.
    (void)QTest::qWaitFor(
        [&] { return repo().model() == QString("fake-thinker") || driver->find("thinkingMenuEntry:0"); },
        10000);
    if (QQuickItem* level = driver->find("thinkingMenuEntry:0"); level && level->isVisible()) {
        screenshot("09-thinking-menu");
        ASSERT_TRUE(driver->click(level));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo().model() == QString("fake-thinker"); }, 30000))
        << repo().modelText().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return modelButton->property("text").toString() == "fake-thinker"; }));
    // The gateway now asks the chosen model.
    const qsizetype asked = gateway.modelsAsked().size();
    send(QStringLiteral("换个模型再问一次"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return gateway.modelsAsked().size() > asked && !chatViewModel().running(); }, 60000));
    EXPECT_EQ(gateway.modelsAsked().last(), "fake-thinker");
    screenshot("10-model-changed");

    // Delete the renamed session; the open one stays.
    openSessionMenu(panel, newKey, "sessionMenuDelete");
    QObject* confirm = popup(panel, "deleteDialog");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(partOf(confirm, "deleteDialogText")->property("text").toString(),
              QStringLiteral("确认删除 工作 吗？"));
    screenshot("11-delete-dialog");
    clickIn(confirm, "deleteDialogConfirm");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const GatewaySessionEntry& e : repo().sessions())
                if (e.key == newKey)
                    return false;
            return true;
        },
        30000));
    EXPECT_EQ(repo().sessionKey(), mainKey);
    ASSERT_TRUE(popupClosed(panel, "deleteDialog"));
    screenshot("12-deleted");
}

// The app goes back to the main session after a lost connection, so the reply is written there.
TEST_F(ChatWindowOverAFailingNetwork, AReplyCutOffMidwayEndsCompleteInItsOneBubble) {
    const int before = repliesSoFar();
    send(QStringLiteral("请慢慢写长文"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return repliesSoFar() > before && newestReply().size() > 40; }, 60000));
    const QString beforeCut = newestReply();
    network.cutAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !repo().connected(); }, 5000));
    screenshot("reconnect-1-cut");
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo().connected(); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chatViewModel().running(); }, 60000));
    const QString reply = newestReply();
    EXPECT_TRUE(reply.startsWith(beforeCut.left(20))) << reply.toStdString();
    EXPECT_TRUE(reply.startsWith(QStringLiteral("# 流式回复示例"))) << reply.toStdString();
    EXPECT_TRUE(reply.endsWith(QStringLiteral("最后一段：回复到这里就结束了，谢谢阅读。"))) << reply.toStdString();
    EXPECT_EQ(reply.count(QStringLiteral("## 要点")), 1) << "nothing doubled";
    EXPECT_EQ(repliesSoFar(), before + 1) << "one bubble";
    screenshot("reconnect-2-complete");
}

} // namespace

