/*
 * Tests the shell's sidebar against a fake gateway: creating, renaming and deleting sessions,
 * listing a session once its first run ends, and navigation entries. SetUp starts the gateway
 * shell and finds the sidebar panel, and the helpers scope ShellWindowTest's row, popup and menu
 * lookups to that panel. Tests replace single gateway method handlers with error replies to check
 * the notices shown, and read the requests the fake recorded to check what was sent.
 */
#include "app/Providers.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/GatewayShellTest.h"
#include "support/RunTask.h"
#include "ui/view_model/IndexController.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"

#include <QTest>
#include <QUuid>

namespace {

class SidebarTest : public GatewayShellTest {
protected:
    void SetUp() override {
        GatewayShellTest::SetUp();
        if (HasFatalFailure())
            return;
        // Every helper below searches within this panel.
        panel = sidebarPanel();
        ASSERT_NE(panel, nullptr);
    }

    QQuickItem* row(const QString& key) { return sessionRow(panel, key); }
    QObject* popup(const QString& name) { return ShellWindowTest::popup(panel, name); }
    void openMenuOf(const QString& key, const QString& entry) { openSessionMenu(panel, key, entry); }
    bool closed(const QString& name) { return popupClosed(panel, name); }
    // Reads the names from the repository's session list in its order, not from the UI rows.
    QStringList rowNames() {
        QStringList out;
        for (const GatewaySessionEntry& e : repo().sessions())
            out << e.shownName();
        return out;
    }

    QQuickItem* panel = nullptr;
};

TEST_F(SidebarTest, CreateSwitchesToTheNewSessionAndShowsItsFailure) {
    EXPECT_EQ(driver->find("newSessionButton", panel)->property("text").toString(), "新建会话");
    clickOn("newSessionButton", panel);
    // The session key is made by the client and sent in the create request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.requests("sessions.create").size() == 1; }));
    const QString key =
        QString::fromStdString(gateway.requests("sessions.create")[0]["params"]["key"].get<std::string>());
    // The key is a random (version 4) UUID.
    EXPECT_EQ(QUuid::fromString(key).version(), QUuid::Random);
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo().sessionKey() == key; }));
    EXPECT_NE(row(key), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return row(key)->property("current").toBool(); }));
    // Opening a session clears the navigation highlight, leaving -1.
    EXPECT_EQ(app.providers().indexController().selectedNavigation(), -1);
    // Switching also loads the new session's history from the gateway.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return gateway.requests("chat.history").last()["params"]["sessionKey"] == toStd(key); }));

    // From here on, creation fails with a gateway error; the notice joins a fixed prefix with the
    // gateway's message.
    gateway.methods["sessions.create"] = [](const Json& r) {
        return FakeGateway::error(r, "FORBIDDEN", "no more sessions");
    };
    clickOn("newSessionButton", panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices().shown(); }));
    EXPECT_EQ(notices().kind(), Notices::Error);
    EXPECT_EQ(notices().text(), "创建会话失败：no more sessions");
    // The button is enabled again after the failure, and the open session is still the one created
    // before.
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver->find("newSessionButton", panel)->isEnabled(); }));
    EXPECT_EQ(repo().sessionKey(), key);
}

TEST_F(SidebarTest, CreatingWhileDisconnectedOnlyWarns) {
    // With the gateway disconnected, the click only warns and sends no request.
    runTask(repo().disconnect());
    clickOn("newSessionButton", panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices().shown(); }));
    EXPECT_EQ(notices().kind(), Notices::Warning);
    EXPECT_EQ(notices().text(), "网关尚未连接");
    EXPECT_TRUE(gateway.requests("sessions.create").isEmpty());
}

TEST_F(SidebarTest, RenameKeepsTheDialogForABlankNameAndShowsFailures) {
    openMenuOf("agent:main:main", "sessionMenuRename");
    QObject* rename = popup("renameDialog");
    ASSERT_NE(rename, nullptr);
    QQuickItem* field = partOf(rename, "renameField");
    // The field starts empty because the entry has no label, and takes focus so typing goes
    // straight into it.
    EXPECT_EQ(field->property("text").toString(), ""); // the entry has no label yet
    EXPECT_TRUE(field->hasActiveFocus());

    // A name of spaces only is refused, the dialog stays open and shows an error.
    type("   ");
    clickIn(rename, "renameSave");
    EXPECT_TRUE(rename->property("opened").toBool());
    QQuickItem* error = partOf(rename, "renameError");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->property("text").toString(), "请输入会话名称");

    // Selecting all first makes the new text replace the spaces; the name is sent trimmed, with
    // the agent id from the key.
    QMetaObject::invokeMethod(field, "selectAll");
    type(" 工作 ");
    press(Qt::Key_Return);
    ASSERT_TRUE(closed("renameDialog"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.requests("sessions.patch").size() == 1; }));
    const Json patch = gateway.requests("sessions.patch")[0]["params"];
    EXPECT_EQ(patch["label"], "工作");
    EXPECT_EQ(patch["agentId"], "main");
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowNames() == QStringList{"工作"}; }));
    EXPECT_EQ(row("agent:main:main")->property("text").toString(), "工作");

    // A failed rename shows a fixed message, not the gateway's own text.
    gateway.methods["sessions.patch"] = [](const Json& r) {
        return FakeGateway::error(r, "INVALID_REQUEST", "label taken");
    };
    openMenuOf("agent:main:main", "sessionMenuRename");
    rename = popup("renameDialog");
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(partOf(rename, "renameField")->property("text").toString(), "工作");
    type("2");
    clickIn(rename, "renameSave");
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices().shown(); }));
    EXPECT_EQ(notices().text(), "修改会话名称失败：更新会话标签失败");
}

TEST_F(SidebarTest, DeletingTheOpenSessionOpensTheFirstRemainingOne) {
    // Deletions succeed through the fake's standard handler from here on.
    gateway.methods["sessions.delete"] = &FakeGateway::sessionDeleted;
    sessions.push_back({{"key", "agent:main:work"}, {"label", "Work"}, {"agentId", "main"}});
    sessions.push_back({{"key", "agent:main:misc"}});
    // Refreshes the list so the two added sessions get rows.
    runTask(repo().listSessions());
    EXPECT_NE(row("agent:main:misc"), nullptr);
    EXPECT_EQ(row("agent:main:misc")->property("text").toString(),
              "agent:main:misc"); // no label, no name: the key

    openMenuOf("agent:main:main", "sessionMenuDelete");
    QObject* confirm = popup("deleteDialog");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(partOf(confirm, "deleteDialogText")->property("text").toString(), "确认删除 Main 吗？");
    clickIn(confirm, "deleteDialogConfirm");
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.requests("sessions.delete").size() == 1; }));
    const Json params = gateway.requests("sessions.delete")[0]["params"];
    EXPECT_EQ(params["key"], "agent:main:main");
    // The transcript is deleted along with the session.
    EXPECT_EQ(params["deleteTranscript"], true);
    // Deleting the open session opens the first one left, agent:main:work, and loads its history.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo().sessionKey() == QString("agent:main:work"); }));
    EXPECT_EQ(rowNames(), (QStringList{"Work", "agent:main:misc"}));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return gateway.requests("chat.history").last()["params"]["sessionKey"] == "agent:main:work";
    }));
    ASSERT_TRUE(closed("deleteDialog"));

    // Deleting another session keeps the open one; a failure is shown.
    gateway.methods["sessions.delete"] = [](const Json& r) {
        return FakeGateway::error(r, "NOT_FOUND", "gone already");
    };
    openMenuOf("agent:main:misc", "sessionMenuDelete");
    clickIn(popup("deleteDialog"), "deleteDialogConfirm");
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices().shown(); }));
    EXPECT_EQ(notices().text(), "删除会话失败：gone already");
    // When deleting another session fails, the open session stays as it was.
    EXPECT_EQ(repo().sessionKey(), QString("agent:main:work"));
}

// A gateway lists a session only once something was said in it.
TEST_F(SidebarTest, TheOpenSessionJoinsTheListWhenItsFirstRunEnds) {
    const Json listed = sessions;
    // The list starts empty; restoring it afterwards lets the next listing find the main session.
    sessions = Json::array();
    runTask(repo().listSessions());
    ASSERT_TRUE(repo().sessions().isEmpty());
    sessions = listed;
    // Counts listing requests, so a run's effect is the difference before and after.
    const auto lists = [&] { return gateway.requests("sessions.list").size(); };

    // Runs a chat turn; answers how many session lists its end asked for.
    const auto listsAfterARun = [&] {
        clickOn("composerInput");
        type("hi");
        press(Qt::Key_Return);
        // Waits until the run has an id before ending it with an error event.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !repo().runId().isEmpty(); }));
        const qsizetype before = lists();
        gateway.sendChatEvent({{"runId", toStd(repo().runId())}, {"state", "error"}});
        EXPECT_TRUE(QTest::qWaitFor([&] { return repo().runId().isEmpty(); }));
        // Gives any listing the run's end triggers 50 ms to reach the fake.
        QTest::qWait(50);
        return lists() - before;
    };
    // The first run's end lists sessions once, and the open session then has a row.
    EXPECT_EQ(listsAfterARun(), 1);
    EXPECT_NE(row("agent:main:main"), nullptr);
    // Once listed, later runs ask for nothing more.
    EXPECT_EQ(listsAfterARun(), 0);
}

TEST_F(SidebarTest, NavigationHighlightsTheEntryAndGoesToItsPage) {
    Router& router = app.providers().router();
    // Choosing the skills entry routes at once and selects navigation index 3.
    clickOn("navEntry:/skill", panel);
    EXPECT_EQ(router.location(), "/skill");
    EXPECT_EQ(app.providers().indexController().selectedNavigation(), 3);
    EXPECT_TRUE(driver->find("navEntry:/skill", panel)->property("selected").toBool());
    // The shell stays: the same sidebar, still connected, now beside the skills page.
    EXPECT_EQ(sidebarPanel(), panel);
    EXPECT_NE(driver->waitFor("page:/skill"), nullptr);

    const int histories = int(gateway.requests("chat.history").size());
    clickOn("navEntry:/index", panel);
    EXPECT_EQ(router.location(), "/index");
    // Returning to the chat reloads its history once without a new connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.requests("chat.history").size() == histories + 1; }));
    EXPECT_EQ(gateway.connections(), 1);

    clickOn("pairingButton", panel);
    EXPECT_EQ(router.location(), "/qr_code");
    // The pairing page gets the current server configuration as its first extra, here the fake
    // server.
    EXPECT_EQ(router.extraAt(0).value<ServerConfig>().id, "fake");
}

} // namespace
