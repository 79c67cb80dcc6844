#include "app/Providers.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/E2eGateway.h"
#include "support/ShellWindowTest.h"
#include "ui/view_model/ChatViewModel.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"

#include <QDir>
#include <QTest>
#include <cstdio>
#include <memory>

namespace {

// What a new user does, from an empty data folder, in the app's window against the real gateway, by clicking
// and typing. Each step says what the user sees; every step leaves a picture of the window in the harness's
// run folder (screenshots/<journey>/), so that a failing step can be looked at.
class Journey : public ShellWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString();
        ShellWindowTest::SetUp();
    }

    Router& router() { return app.providers().router(); }
    ServerRepository& servers() { return app.providers().serverRepository(); }

    // Starts a step: its picture is taken once the window has settled, and failures from here on name it.
    void step(const QString& name) {
        QTest::qWait(300); // transitions and animations end
        const QString dir =
            gateway.screenshotDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir().mkpath(dir);
        const QString path =
            QStringLiteral("%1/%2-%3.png").arg(dir).arg(++_steps, 2, 10, QChar('0')).arg(name);
        EXPECT_TRUE(window()->grabWindow().save(path)) << path.toStdString();
        _trace.reset(); // traces stack: the step before goes first
        _trace = std::make_unique<::testing::ScopedTrace>(
            __FILE__, __LINE__, ("step " + name + ", screenshot " + path).toStdString());
    }

    // The page the user sees: the top of the router's stack, shown by the window (inside the shell for the
    // shell routes) and done moving; null when another page stays.
    QQuickItem* shownPage(const QString& path, int timeoutMs = 60000) {
        QQuickItem* stack = driver->find("pageStack");
        QQuickItem* page = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                if (router().location() != path || stack->property("busy").toBool() ||
                    router().depth() != stack->property("depth").toInt())
                    return false;
                auto* top = stack->property("currentItem").value<QQuickItem*>();
                if (!top)
                    return false;
                const bool inShell = router().inShellAt(router().depth() - 1);
                page = inShell ? driver->find("page:" + path, top) : top;
                return page && page->objectName() == "page:" + path && page->isVisible() &&
                       (!inShell || top->objectName() == "mainShell");
            },
            timeoutMs);
        return shown ? page : nullptr;
    }

    void typeInto(QQuickItem* page, const QString& field, const QString& text) {
        ASSERT_TRUE(driver->typeInto(driver->find(field + "Input", page), text)) << field.toStdString();
    }

    // Fills the editor for the harness's gateway at that host and presses 连接.
    void fillAndConnect(QQuickItem* editor, const QString& name, const QString& host) {
        typeInto(editor, "nameField", name);
        typeInto(editor, "hostField", host);
        typeInto(editor, "portField", QString::number(gateway.url().port()));
        clickOn("tokenModeButton", editor);
        typeInto(editor, "tokenField", gateway.token());
        clickOn("connectButton", editor);
    }

    // The chat page on screen, connected to the selected gateway, with its history loaded.
    void expectConnectedChat() {
        ASSERT_NE(shownPage("/index"), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return repo().connected() && !repo().historyLoading(); }, 60000));
        QQuickItem* banner = driver->find("connectionBanner");
        EXPECT_FALSE(banner && banner->isVisible());
    }

    // Sends a message as the user types it and waits for the model's reply in the chat.
    void chat(const QString& text) {
        clickOn("composerInput");
        type(text);
        press(Qt::Key_Return);
        const QString reply = "assistant: " + gateway.modelReply();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownMessages().contains(reply); }, 60000))
            << shownMessages().join(" | ").toStdString();
        EXPECT_TRUE(shownMessages().contains("me: " + text));
    }

    E2eGateway gateway;

private:
    int _steps = 0;
    std::unique_ptr<::testing::ScopedTrace> _trace;
};

// The first thing every new user does: from the welcome page to a saved gateway and a reply, and the next
// start goes straight to that chat.
TEST_F(Journey, FirstRunManualGatewayChatThenRestartOpensTheChat) {
    step("launch");
    ASSERT_NE(shownPage("/launch"), nullptr);
    clickOn("launchContinue");

    step("connect-gateway");
    ASSERT_NE(shownPage("/conn_gateway"), nullptr);
    EXPECT_EQ(driver->find("connTitle")->property("text").toString(), "连接网关");
    clickOn("manualButton");

    step("editor");
    QQuickItem* editor = shownPage("/server_edit");
    ASSERT_NE(editor, nullptr);
    fillAndConnect(editor, "home gateway", gateway.url().host());

    step("chat");
    expectConnectedChat();
    EXPECT_EQ(notices().text(), "网关已添加");
    // Nothing of the start pages is left to go back to.
    EXPECT_EQ(router().depth(), 1);
    EXPECT_EQ(window()->findChild<QQuickItem*>("page:/conn_gateway"), nullptr);
    ASSERT_EQ(servers().count(), 1);
    chat(QStringLiteral("你好"));

    step("reply");
    restartApp();
    step("restarted");
    expectConnectedChat();
    EXPECT_EQ(servers().count(), 1);
    // The conversation is still there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownMessages().contains("me: 你好"); }, 30000))
        << shownMessages().join(" | ").toStdString();
}

// A gateway that holds every new device until its owner approves it.
using JourneyApproval = Journey;

TEST_F(JourneyApproval, FirstRunPairingApprovedFromTheCommandLineThenChat) {
    ASSERT_NE(shownPage("/launch"), nullptr);
    clickOn("launchContinue");
    ASSERT_NE(shownPage("/conn_gateway"), nullptr);
    clickOn("manualButton");
    QQuickItem* editor = shownPage("/server_edit");
    ASSERT_NE(editor, nullptr);
    fillAndConnect(editor, "approval gateway", gateway.url().host());

    step("pairing");
    QQuickItem* pairing = shownPage("/gateway_pairing");
    ASSERT_NE(pairing, nullptr);
    EXPECT_EQ(driver->find("pairingTitle", pairing)->property("text").toString(), "正在配对网关");
    const QString command = driver->find("pairingCommand", pairing)->property("text").toString();
    ASSERT_TRUE(command.startsWith("openclaw devices approve ")) << command.toStdString();
    EXPECT_EQ(servers().count(), 0);

    // The owner runs the command the screen shows.
    ASSERT_TRUE(gateway.approve(command.section(' ', 3)));
    clickOn("retryPairingButton", pairing);

    step("chat");
    expectConnectedChat();
    EXPECT_EQ(router().depth(), 1);
    EXPECT_EQ(servers().count(), 1);
    chat(QStringLiteral("批准之后你好"));
    step("reply");
}

// A second gateway added from 网关管理, then switching between the two.
TEST_F(Journey, ASecondGatewayFromGatewayManagementThenSwitching) {
    servers().addServer(gateway.server().copyWith({.name = "第一个网关"}));
    router().go("/");
    expectConnectedChat();
    const QString first = servers().selectedServerId();

    step("gateway-management");
    clickOn("navEntry:/server_list", sidebarPanel());
    ASSERT_NE(shownPage("/server_list"), nullptr);
    clickOn("addServerButton");
    ASSERT_NE(shownPage("/conn_gateway"), nullptr);
    clickOn("manualButton");

    step("editor");
    QQuickItem* editor = shownPage("/server_edit");
    ASSERT_NE(editor, nullptr);
    // The same gateway under another of its addresses.
    fillAndConnect(editor, "second gateway", "localhost");

    step("chat-on-second");
    expectConnectedChat();
    ASSERT_EQ(servers().count(), 2);
    EXPECT_NE(servers().selectedServerId(), first);
    EXPECT_EQ(servers().selectedServer()->name, "second gateway");
    chat(QStringLiteral("第二个网关你好"));

    step("switch-back");
    clickOn("navEntry:/server_list", sidebarPanel());
    ASSERT_NE(shownPage("/server_list"), nullptr);
    clickOn("serverCard:0");
    editor = shownPage("/server_edit");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(driver->find("nameFieldInput", editor)->property("text").toString(), "第一个网关");
    clickOn("connectButton", editor);

    step("chat-on-first");
    expectConnectedChat();
    EXPECT_EQ(servers().selectedServerId(), first);
    EXPECT_EQ(notices().text(), "网关已更新");
    chat(QStringLiteral("第一个网关你好"));
    step("reply");
}

} // namespace
