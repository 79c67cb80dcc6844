#include "ui/view_model/ExecApprovalViewModel.h"

#include "data/repository/GatewayRepository.h"
#include "support/FakeGateway.h"
#include "support/QuickSessionFactory.h"
#include "support/RunTask.h"
#include "ui/view_model/Notices.h"
#include "util/DeviceIdentity.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

Json requested(const std::string& id, qint64 createdAtMs,
               Json decisions = {"allow-once", "allow-always", "deny"}) {
    return Json{{"approvalKind", "exec"},
                {"id", id},
                {"request",
                 {{"command", "rm -rf build && cmake -B build"},
                  {"cwd", "/srv/app"},
                  {"warningText", "Contains shell-wrapper: sh -c"},
                  {"allowedDecisions", decisions},
                  {"agentId", "main"},
                  {"sessionKey", "agent:main:main"}}},
                {"createdAtMs", createdAtMs},
                // Real time: the repository lets it expire by the wall clock.
                {"expiresAtMs", QDateTime::currentMSecsSinceEpoch() + 600000}};
}

// The dialog's state over a repository that follows a scripted gateway; the countdown reads a fixed clock.
class ExecApprovalViewModelTest : public ::testing::Test {
protected:
    FakeGateway gateway;
    GatewayRepository repo;
    Notices notices;
    std::unique_ptr<ExecApprovalViewModel> vm;
    // While true, decisions stay unanswered here until the test answers them.
    bool holdResolve = false;
    QList<Json> heldResolves;

    void SetUp() override {
        gateway.hello["auth"]["scopes"] = {"operator.read", "operator.approvals"};
        gateway.methods["exec.approval.list"] = [](const Json& r) {
            return FakeGateway::ok(r, Json::array());
        };
        gateway.methods["exec.approval.resolve"] = [this](const Json& r) -> std::optional<Json> {
            if (holdResolve) {
                heldResolves << r;
                return std::nullopt;
            }
            return FakeGateway::ok(r, Json{{"ok", true}});
        };
        repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, '\x07'))));
        vm = std::make_unique<ExecApprovalViewModel>(repo, notices);
        runTask(repo.connect(GatewayConnectConfig::fromServer(ServerConfig{
            .id = "1", .name = "gw", .host = "127.0.0.1", .port = gateway.port(), .token = "t"})));
        ASSERT_TRUE(repo.connected());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !gateway.requests("exec.approval.list").isEmpty(); }, 2000));
    }

    void announce(const Json& payload, int expectedCount) {
        gateway.sendEvent("exec.approval.requested", payload);
        ASSERT_TRUE(QTest::qWaitFor([&] { return int(repo.execApprovals().size()) == expectedCount; }, 2000));
    }
};

TEST_F(ExecApprovalViewModelTest, ShowsTheOldestRequestWithItsFactsAndTimeLeft) {
    EXPECT_FALSE(vm->pending());
    EXPECT_TRUE(vm->current().isEmpty());
    EXPECT_EQ(vm->countdown(), "");

    QSignalSpy changed(vm.get(), &ExecApprovalViewModel::changed);
    announce(requested("second", 20, {"allow-once", "deny"}), 1);
    announce(requested("first", 10), 2);
    EXPECT_EQ(changed.count(), 2);
    const qint64 expires = repo.execApprovals().first().expiresAtMs;
    vm->setClock([&] { return expires - 299500; });

    EXPECT_TRUE(vm->pending());
    EXPECT_EQ(vm->waitingBehind(), 1);
    const QVariantMap current = vm->current();
    EXPECT_EQ(current["id"], "first");
    EXPECT_EQ(current["command"], "rm -rf build && cmake -B build");
    EXPECT_EQ(current["agent"], "main");
    EXPECT_EQ(current["session"], "agent:main:main");
    EXPECT_EQ(current["cwd"], "/srv/app");
    EXPECT_EQ(current["warning"], "Contains shell-wrapper: sh -c");
    EXPECT_EQ(current["canAllowAlways"], true);
    EXPECT_EQ(vm->countdown(), "5:00");

    // Other changes of the gateway's state do not move the dialog.
    repo.switchSession(QString("agent:main:other"));
    EXPECT_EQ(changed.count(), 2);

    gateway.sendEvent("exec.approval.resolved", Json{{"id", "first"}, {"decision", "deny"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm->waitingBehind() == 0; }, 2000));
    EXPECT_EQ(vm->current()["id"], "second");
    EXPECT_EQ(vm->current()["canAllowAlways"], false);
}

TEST_F(ExecApprovalViewModelTest, EachAnswerGoesOutForTheCurrentRequestOnceAtATime) {
    const struct {
        const char* word;
        void (ExecApprovalViewModel::*answer)();
    } cases[] = {{"allow-once", &ExecApprovalViewModel::allowOnce},
                 {"allow-always", &ExecApprovalViewModel::allowAlways},
                 {"deny", &ExecApprovalViewModel::deny}};
    holdResolve = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        heldResolves.clear();
        announce(requested(c.word, 1), 1);
        (vm.get()->*c.answer)();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !heldResolves.isEmpty(); }, 2000));
        EXPECT_TRUE(vm->resolving());
        // A second click while the first answer travels sends nothing.
        vm->deny();
        QTest::qWait(50);
        ASSERT_EQ(heldResolves.size(), 1);
        EXPECT_EQ(heldResolves[0]["params"]["id"], c.word);
        EXPECT_EQ(heldResolves[0]["params"]["decision"], c.word);

        gateway.send(FakeGateway::ok(heldResolves[0], Json{{"ok", true}}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !vm->resolving(); }, 2000));
        EXPECT_FALSE(vm->pending());
        EXPECT_FALSE(notices.shown());
    }
}

TEST_F(ExecApprovalViewModelTest, ARefusedAnswerShowsTheGatewaysMessageAndTheRequestStays) {
    gateway.methods["exec.approval.resolve"] = [](const Json& r) {
        return FakeGateway::error(r, "INVALID_REQUEST", "allow-always is unavailable for this command",
                                  Json{{"reason", "APPROVAL_ALLOW_ALWAYS_UNAVAILABLE"}});
    };
    announce(requested("x", 1), 1);
    EXPECT_FALSE(runTask(vm->resolveAsync("x", GatewayExecApprovalDecision::allowAlways)));
    EXPECT_TRUE(notices.shown());
    EXPECT_EQ(notices.kind(), Notices::Error);
    EXPECT_EQ(notices.text(), "allow-always is unavailable for this command");
    EXPECT_TRUE(vm->pending());
    EXPECT_FALSE(vm->resolving());
}

TEST(ExecApprovalCountdownTextTest, WholeSecondsRoundedUp) {
    const struct {
        qint64 remainingMs;
        const char* text;
    } cases[] = {{-5000, "0:00"},  {0, "0:00"},        {1, "0:01"},          {59001, "1:00"},
                 {299000, "4:59"}, {3599000, "59:59"}, {3600000, "1:00:00"}, {3723000, "1:02:03"}};
    for (const auto& c : cases)
        EXPECT_EQ(execApprovalCountdownText(c.remainingMs).toStdString(), c.text) << c.remainingMs;
}

} // namespace
