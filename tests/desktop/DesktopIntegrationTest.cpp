/*
 * Runs the app against a scripted gateway on a real desktop: dunst as the notification service,
 * dbus-monitor recording each Notify call, and trayer as the tray when a test asks for it. The
 * tests check what is notified and when: first lines of replies, one notice per run, silence for
 * the shown session, privacy and pause, and approvals. They also check that clicking a notice
 * raises the window on its session. The tray tests run the application's own event loop to see
 * whether closing or quitting ends the app.
 */
#include "app/DesktopIntegration.h"
#include "app/Providers.h"
#include "data/repository/GatewayRepository.h"
#include "desktop/DesktopServices.h"
#include "support/GatewayShellTest.h"
#include "ui/view_model/NotificationCenter.h"
#include "ui/view_model/Router.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

namespace {

// A chat event shaped like a finished assistant run, whose message holds a single text content
// part.
Json finalReply(const std::string& runId, const std::string& sessionKey, const std::string& text) {
    return {{"runId", runId},
            {"sessionKey", sessionKey},
            {"state", "final"},
            {"message", {{"role", "assistant"}, {"content", Json::array({{{"type", "text"}, {"text", text}}})}}}};
}

// The app on screen, connected to a scripted gateway, on a desktop with the real notification service and a
// watch on what it is asked to show.
class DesktopIntegrationTest : public GatewayShellTest {
protected:
    // An ASSERT here returns from SetUp, so a missing desktop service ends the test before the
    // base SetUp runs.
    void SetUp() override {
        ASSERT_TRUE(desktop.startNotificationService());
        ASSERT_TRUE(desktop.watchNotifications());
        if (withTray) {
            ASSERT_TRUE(desktop.startTray());
        }
        // A second session whose display name becomes the summary of notices for its replies.
        sessions.push_back({{"key", "agent:main:other"}, {"displayName", "周报"}, {"agentId", "main"}});
        // The approvals scope is granted and the approval list comes back empty, so nothing waits
        // at start.
        gateway.hello["auth"]["scopes"] = {"operator.read", "operator.write", "operator.approvals"};
        gateway.methods["exec.approval.list"] = [](const Json& r) { return FakeGateway::ok(r, Json::array()); };
        GatewayShellTest::SetUp();
    }

    NotificationCenter& center() { return app.providers().notificationCenter(); }

    // Minimising is done by the window manager asynchronously, so the state is polled.
    void minimise() {
        window()->showMinimized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window()->visibility() == QWindow::Minimized; }));
    }
    void bringBack() {
        app.desktop()->raiseWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window()->isActive(); }));
    }
    // Whether no more notifications than count come within a while.
    bool staysAt(size_t count) {
        // Absence cannot be awaited, so this waits a fixed 800 ms and then needs the exact count.
        QTest::qWait(800);
        return desktop.notifications().size() == count;
    }
    // Waits for at least count, then needs exactly count, so one notice too many fails as well.
    bool notifiedTimes(size_t count) {
        return QTest::qWaitFor([&] { return desktop.notifications().size() >= count; }) &&
               desktop.notifications().size() == count;
    }

    // Set by a subclass before SetUp; decides whether trayer is started.
    bool withTray = false;
    DesktopServices desktop;
};

TEST_F(DesktopIntegrationTest, AFinalReplyIsNotifiedOnceWhileAwayAndNotWhileItsSessionShows) {
    minimise();
    gateway.sendChatEvent(finalReply("run-1", "agent:main:main", "回复的第一行\n第二行"));
    // Only the text before the first newline becomes the body.
    ASSERT_TRUE(notifiedTimes(1));
    EXPECT_EQ(desktop.notifications()[0].summary, "Main");
    EXPECT_EQ(desktop.notifications()[0].body, "回复的第一行");
    // The real service took it and shows it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.dunstctl({"count", "displayed"}) == "1"; }));
    // The same run's end repeated tells nothing new.
    gateway.sendChatEvent(finalReply("run-1", "agent:main:main", "回复的第一行"));
    // Same runId "run-1", so no second notice.
    EXPECT_TRUE(staysAt(1));

    bringBack();
    ASSERT_EQ(app.providers().router().location(), "/index");
    gateway.sendChatEvent(finalReply("run-2", "agent:main:main", "看得见的回复"));
    // The window is active on "/index" with the main session, so its reply is not notified.
    EXPECT_TRUE(staysAt(1)) << "the user sees this reply";
    // Another session's reply is told even while the window is active.
    gateway.sendChatEvent(finalReply("run-3", "agent:main:other", "别处的回复"));
    // A count of 2 shows that the third event was notified while the second was not.
    ASSERT_TRUE(notifiedTimes(2));
    EXPECT_EQ(desktop.notifications()[1].summary, "周报");
}

// Expiry is 600000 ms, ten minutes after creation, so the approval is still pending when counted.
TEST_F(DesktopIntegrationTest, AnApprovalWhileMinimisedIsNotifiedOnce) {
    minimise();
    gateway.sendEvent("exec.approval.requested",
                      {{"id", "approval-1"},
                       {"request", {{"command", "rm -rf build"}, {"sessionKey", "agent:main:main"}}},
                       {"createdAtMs", QDateTime::currentMSecsSinceEpoch()},
                       {"expiresAtMs", QDateTime::currentMSecsSinceEpoch() + 600000}});
    ASSERT_TRUE(notifiedTimes(1));
    EXPECT_EQ(desktop.notifications()[0].summary, "命令等待批准");
    EXPECT_EQ(desktop.notifications()[0].body, "rm -rf build");
    EXPECT_EQ(center().waitingCount(), 1);
}

TEST_F(DesktopIntegrationTest, PrivacyAndPauseShapeWhatIsNotified) {
    // Hidden content replaces both summary and body with generic text.
    center().setHideContent(true);
    minimise();
    gateway.sendChatEvent(finalReply("run-1", "agent:main:main", "秘密的回复"));
    ASSERT_TRUE(notifiedTimes(1));
    EXPECT_EQ(desktop.notifications()[0].summary, "回复已完成");
    EXPECT_EQ(desktop.notifications()[0].body, "有一条新回复");

    center().setPaused(true);
    // Once paused, a new run gives no notice, even while minimised.
    gateway.sendChatEvent(finalReply("run-2", "agent:main:main", "又一条"));
    EXPECT_TRUE(staysAt(1));
}

TEST_F(DesktopIntegrationTest, ClickingANotificationRaisesTheWindowOnItsSession) {
    ASSERT_EQ(repo().sessionKeyText(), "agent:main:main");
    minimise();
    gateway.sendChatEvent(finalReply("run-1", "agent:main:other", "周报写好了"));
    ASSERT_TRUE(notifiedTimes(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.dunstctl({"count", "displayed"}) == "1"; }));

    // The user clicks it: dunst invokes its default action.
    desktop.dunstctl({"action", "0"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window()->isActive(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window()->visibility() != QWindow::Minimized; }));
    // The click switches the repository from the main session to the notified one while the route
    // stays "/index".
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo().sessionKeyText() == "agent:main:other"; }));
    EXPECT_EQ(app.providers().router().location(), "/index");
}

// Sets withTray before the base SetUp, so trayer is running when the services and the app start.
class DesktopTrayTest : public DesktopIntegrationTest {
protected:
    void SetUp() override {
        withTray = true;
        DesktopIntegrationTest::SetUp();
    }

    // Runs the application's own event loop, as the program does, until it ends or a while has passed; what
    // it ended with, or -1 when it did not.
    int runApp(std::function<void()> action) {
        // The action runs from inside the loop; the fallback exits with -1 after 1500 ms, so 0
        // means the app ended by itself.
        QTimer::singleShot(0, action);
        QTimer::singleShot(1500, [] { QCoreApplication::exit(-1); });
        return QCoreApplication::exec();
    }
    // Matches the visible text; callers dereference the result directly, so a renamed entry
    // crashes the test.
    QAction* trayEntry(const QString& text) {
        for (QAction* action : app.desktop()->trayMenu().actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
};

TEST_F(DesktopTrayTest, ClosingTheWindowKeepsTheAppAndItsConnectionUntilQuitFromTheTray) {
    ASSERT_TRUE(app.desktop()->trayIcon().isVisible());
    ASSERT_TRUE(center().closeToTray());
    // Separators are left out, so only labelled entries are compared.
    QStringList entries;
    for (QAction* action : app.desktop()->trayMenu().actions())
        if (!action->isSeparator())
            entries << action->text();
    EXPECT_EQ(entries, (QStringList{"打开主窗口", "新建会话", "暂停通知", "退出"}));

    EXPECT_EQ(runApp([&] { window()->close(); }), -1) << "the app went on";
    EXPECT_FALSE(window()->isVisible());
    EXPECT_TRUE(repo().connected());
    // One connection and none closed: the gateway link lived on through the closed window.
    EXPECT_EQ(gateway.connections(), 1);
    EXPECT_EQ(gateway.closedConnections(), 0);

    trayEntry("打开主窗口")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window()->isVisible() && window()->isActive(); }));

    trayEntry("暂停通知")->trigger();
    EXPECT_TRUE(center().paused());

    EXPECT_EQ(runApp([&] { trayEntry("退出")->trigger(); }), 0) << "退出 ends the app";
}

TEST_F(DesktopTrayTest, TheBadgeCountsWhatWaits) {
    EXPECT_EQ(app.desktop()->trayIcon().toolTip(), "Kelvar助手");
    gateway.sendEvent("exec.approval.requested",
                      {{"id", "approval-1"},
                       {"request", {{"command", "ls"}}},
                       {"createdAtMs", QDateTime::currentMSecsSinceEpoch()},
                       {"expiresAtMs", QDateTime::currentMSecsSinceEpoch() + 600000}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return center().waitingCount() == 1; }));
    EXPECT_EQ(app.desktop()->trayIcon().toolTip(), "Kelvar助手 · 1 项等待处理");
}

TEST_F(DesktopTrayTest, WithCloseToTrayOffClosingTheWindowEndsTheApp) {
    center().setCloseToTray(false);
    // With close-to-tray off, the loop ends with 0 before the 1500 ms fallback.
    EXPECT_EQ(runApp([&] { window()->close(); }), 0);
}

} // namespace
