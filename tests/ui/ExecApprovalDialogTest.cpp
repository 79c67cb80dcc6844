#include "data/repository/GatewayRepository.h"
#include "support/GatewayShellTest.h"
#include "ui/view_model/Notices.h"

#include <QAccessible>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTest>

namespace {

Json approval(const std::string& id, qint64 createdAtMs, Json decisions) {
    return Json{{"id", id},
                {"request",
                 {{"command", "git -C /srv/app pull --ff-only && npm ci"},
                  {"cwd", "/srv/app"},
                  {"host", "gateway"},
                  {"allowedDecisions", decisions},
                  {"agentId", "main"},
                  {"sessionKey", "agent:main:main"}}},
                {"createdAtMs", createdAtMs},
                {"expiresAtMs", QDateTime::currentMSecsSinceEpoch() + 1800000}};
}

// The approval dialog over the main window, fed by a gateway that holds a command for the user.
class ExecApprovalDialogTest : public GatewayShellTest {
protected:
    void SetUp() override {
        gateway.hello["auth"]["scopes"] = {"operator.read", "operator.write", "operator.approvals"};
        gateway.methods["exec.approval.list"] = [this](const Json& r) { return FakeGateway::ok(r, pending); };
        GatewayShellTest::SetUp();
    }

    QObject* dialog() { return popup(driver->find("mainShell"), "execApprovalDialog"); }
    QString textOf(QObject* popup, const QString& name) {
        QQuickItem* item = partOf(popup, name);
        return item ? item->property("text").toString() : QString("<no " + name + ">");
    }
    static QString accessibleName(QQuickItem* item) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
        return a ? a->text(QAccessible::Name) : QString();
    }
    QList<Json> answers() { return gateway.requests("exec.approval.resolve"); }

    // Where KELVARDESK_SHOTS_DIR names a folder, a picture of the window goes there.
    void shoot(const QString& name) {
        const QString dir = qEnvironmentVariable("KELVARDESK_SHOTS_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(400);
        QDir().mkpath(dir);
        window()->grabWindow().save(QDir(dir).filePath(name + ".png"));
    }

    Json pending = Json::array({approval("first", 10, {"allow-once", "allow-always", "deny"})});
};

TEST_F(ExecApprovalDialogTest, ShowsEachWaitingCommandAndSendsTheAnswerChosen) {
    QObject* shown = dialog();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->property("title").toString(), "智能体请求执行命令");
    EXPECT_EQ(textOf(shown, "approvalCommand"), "git -C /srv/app pull --ff-only && npm ci");
    EXPECT_EQ(textOf(shown, "approvalFact:智能体"), "main");
    EXPECT_EQ(textOf(shown, "approvalFact:会话"), "agent:main:main");
    EXPECT_EQ(textOf(shown, "approvalFact:工作目录"), "/srv/app");
    EXPECT_TRUE(
        QRegularExpression("^(29|30):\\d\\d$").match(textOf(shown, "approvalFact:剩余时间")).hasMatch())
        << textOf(shown, "approvalFact:剩余时间").toStdString();
    for (const auto& [name, text] :
         {std::pair{"approvalAllowOnce", "允许一次"}, std::pair{"approvalAllowAlways", "总是允许"},
          std::pair{"approvalDeny", "拒绝"}}) {
        QQuickItem* button = partOf(shown, name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
        EXPECT_EQ(button->property("text").toString(), text);
        EXPECT_EQ(accessibleName(button), text);
    }

    // A second request queues behind the first; this command the gateway will not trust for good.
    gateway.sendEvent("exec.approval.requested", approval("second", 20, {"allow-once", "deny"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return partOf(shown, "approvalQueue")->isVisible(); }));
    EXPECT_EQ(textOf(shown, "approvalQueue"), "之后还有 1 条请求等待审批");
    shoot("approval-dialog");

    clickIn(shown, "approvalAllowOnce");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers().size() == 1; }));
    EXPECT_EQ(answers()[0]["params"].dump(), R"({"id":"first","decision":"allow-once"})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !partOf(shown, "approvalQueue")->isVisible(); }));
    EXPECT_FALSE(partOf(shown, "approvalAllowAlways")->isVisible());

    clickIn(shown, "approvalDeny");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers().size() == 2; }));
    EXPECT_EQ(answers()[1]["params"].dump(), R"({"id":"second","decision":"deny"})");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown->property("visible").toBool(); }));
}

TEST_F(ExecApprovalDialogTest, StaysUntilDecidedAndShowsARefusalAsAnError) {
    QObject* shown = dialog();
    ASSERT_NE(shown, nullptr);
    press(Qt::Key_Escape);
    QTest::qWait(200);
    EXPECT_TRUE(shown->property("opened").toBool());

    gateway.methods["exec.approval.resolve"] = [](const Json& r) {
        return FakeGateway::error(r, "INVALID_REQUEST", "approval resolver authority is no longer active");
    };
    clickIn(shown, "approvalAllowAlways");
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices().shown(); }));
    EXPECT_EQ(notices().kind(), Notices::Error);
    EXPECT_EQ(notices().text(), "approval resolver authority is no longer active");
    EXPECT_TRUE(shown->property("opened").toBool());
    EXPECT_TRUE(partOf(shown, "approvalAllowAlways")->isEnabled());

    // Decided elsewhere: the dialog goes.
    gateway.sendEvent("exec.approval.resolved", Json{{"id", "first"}, {"decision", "allow-once"}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown->property("visible").toBool(); }));
}

} // namespace
