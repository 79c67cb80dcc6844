#include "data/repository/GatewayRepository.h"
#include "data/service/GatewayErrors.h"
#include "support/FakeGateway.h"
#include "support/QuickSessionFactory.h"
#include "support/RunTask.h"
#include "util/DeviceIdentity.h"

#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Decision = GatewayExecApprovalDecision;

// A pending approval as the gateway lists it and announces it, expiring expiresInMs from now.
Json approval(const std::string& id, qint64 createdAtMs, qint64 expiresInMs = 600000) {
    return Json{{"id", id},
                {"request",
                 {{"command", "echo " + id},
                  {"host", "gateway"},
                  {"allowedDecisions", {"allow-once", "allow-always", "deny"}},
                  {"agentId", "main"},
                  {"sessionKey", "agent:main:main"}}},
                {"createdAtMs", createdAtMs},
                {"expiresAtMs", QDateTime::currentMSecsSinceEpoch() + expiresInMs}};
}

Json requested(const std::string& id, qint64 createdAtMs) {
    Json payload{{"approvalKind", "exec"}};
    payload.update(approval(id, createdAtMs));
    return payload;
}

Json resolved(const std::string& id, const char* decision = "deny") {
    return Json{{"id", id}, {"decision", decision}, {"resolvedBy", "someone else"}, {"ts", 1}};
}

ServerConfig server(quint16 port) {
    return ServerConfig{.id = "1", .name = "gw", .host = "127.0.0.1", .port = port, .token = "t"};
}

// The repository following a gateway's exec approvals: the list read after each hello, the events, the
// decisions.
class GatewayRepositoryApprovalsTest : public ::testing::Test {
protected:
    FakeGateway gateway;
    GatewayRepository repo;
    // What "exec.approval.list" answers.
    Json pending = Json::array();
    // While true, list requests stay unanswered here until the test answers them.
    bool holdList = false;
    QList<Json> heldLists;

    void SetUp() override {
        gateway.hello["auth"]["scopes"] = {"operator.read", "operator.write", "operator.approvals"};
        gateway.methods["exec.approval.list"] = [this](const Json& r) -> std::optional<Json> {
            if (holdList) {
                heldLists << r;
                return std::nullopt;
            }
            return FakeGateway::ok(r, pending);
        };
        gateway.methods["chat.history"] = [](const Json& r) {
            return FakeGateway::ok(r, Json{{"messages", Json::array()}});
        };
        repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, '\x07'))));
    }

    void connect() {
        runTask(repo.connect(GatewayConnectConfig::fromServer(server(gateway.port()))));
        ASSERT_TRUE(repo.connected());
    }

    QStringList shownIds() const {
        QStringList ids;
        for (const GatewayExecApproval& a : repo.execApprovals())
            ids << a.id;
        return ids;
    }

    // Waits until the list shows exactly these ids, then a moment longer for anything that must not follow.
    ::testing::AssertionResult shows(const QStringList& ids) {
        (void)QTest::qWaitFor([&] { return shownIds() == ids; }, 2000);
        QTest::qWait(50);
        if (shownIds() == ids)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "shown: " << shownIds().join(",").toStdString();
    }

    int listRequests() const { return int(gateway.requests("exec.approval.list").size()); }
};

TEST_F(GatewayRepositoryApprovalsTest, TheListAfterHelloShowsEachGoodEntryOldestFirst) {
    Json noCommand = approval("broken", 1);
    noCommand["request"].erase("command");
    pending = Json::array({approval("later", 20), noCommand, "not an entry", approval("earlier", 10),
                           approval("gone", 5, -1000)});
    connect();
    EXPECT_TRUE(shows({"earlier", "later"}));
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(gateway.requests("exec.approval.list")[0].contains("params"), false);
    const GatewayExecApproval& first = repo.execApprovals().first();
    EXPECT_EQ(first.command, "echo earlier");
    EXPECT_EQ(first.sessionKey, QString("agent:main:main"));
}

TEST_F(GatewayRepositoryApprovalsTest, EventsRacingTheListAreNeitherLostNorShownTwiceNorBroughtBack) {
    holdList = true;
    connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heldLists.isEmpty(); }, 2000));
    // While the list is on its way: one request is new, one is also in the list, one in the list is decided.
    gateway.sendEvent("exec.approval.requested", requested("new", 30));
    gateway.sendEvent("exec.approval.requested", requested("listed", 10));
    gateway.sendEvent("exec.approval.resolved", resolved("decided"));
    ASSERT_TRUE(shows({"listed", "new"}));
    // The list was written before those events.
    gateway.send(
        FakeGateway::ok(heldLists[0], Json::array({approval("listed", 10), approval("decided", 20)})));
    EXPECT_TRUE(shows({"listed", "new"}));
}

TEST_F(GatewayRepositoryApprovalsTest, EventsAddOnceAndRemoveWhateverDecidedIt) {
    connect();
    gateway.sendEvent("exec.approval.requested", requested("a", 10));
    gateway.sendEvent("exec.approval.requested", requested("a", 10));
    gateway.sendEvent("exec.approval.requested", requested("b", 20));
    ASSERT_TRUE(shows({"a", "b"}));

    // Not readable: left out, the others stay.
    Json noId = requested("x", 1);
    noId.erase("id");
    gateway.sendEvent("exec.approval.requested", noId);
    gateway.sendEvent("exec.approval.resolved", Json{{"decision", "deny"}});
    gateway.sendEvent("exec.approval.resolved", resolved("unknown"));
    ASSERT_TRUE(shows({"a", "b"}));

    gateway.sendEvent("exec.approval.resolved", resolved("a", "allow-once"));
    ASSERT_TRUE(shows({"b"}));
    // A late copy of its request does not bring a decided one back.
    gateway.sendEvent("exec.approval.requested", requested("a", 10));
    gateway.sendEvent("exec.approval.resolved", resolved("b"));
    EXPECT_TRUE(shows({}));
}

TEST_F(GatewayRepositoryApprovalsTest, OneLeavesWhenItExpires) {
    pending = Json::array({approval("short", 1, 1000), approval("long", 2)});
    connect();
    ASSERT_TRUE(shows({"short", "long"}));
    EXPECT_TRUE(shows({"long"}));
}

TEST_F(GatewayRepositoryApprovalsTest, EachReconnectReadsTheListAgain) {
    pending = Json::array({approval("before", 1)});
    connect();
    ASSERT_TRUE(shows({"before"}));

    pending = Json::array({approval("while away", 2)});
    gateway.dropConnections();
    // Gone while nothing can be decided.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !repo.connected(); }, 2000));
    EXPECT_EQ(shownIds(), QStringList());
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo.connected(); }, 5000));
    EXPECT_TRUE(shows({"while away"}));
    EXPECT_EQ(listRequests(), 2);
}

TEST_F(GatewayRepositoryApprovalsTest, DecisionIsSentAndTheApprovalLeaves) {
    connect();
    for (const auto& [decision, word] :
         {std::pair{Decision::allowOnce, "allow-once"}, std::pair{Decision::allowAlways, "allow-always"},
          std::pair{Decision::deny, "deny"}}) {
        SCOPED_TRACE(word);
        gateway.sendEvent("exec.approval.requested", requested("id-" + std::string(word), 1));
        ASSERT_TRUE(shows({QString("id-") + word}));
        runTask(repo.resolveExecApproval(QString("id-") + word, decision));
        EXPECT_EQ(shownIds(), QStringList());
        EXPECT_EQ(gateway.requests("exec.approval.resolve").last()["params"].dump(),
                  Json({{"id", "id-" + std::string(word)}, {"decision", word}}).dump());
        // The gateway's own notice of it changes nothing more.
        gateway.sendEvent("exec.approval.resolved", resolved("id-" + std::string(word), word));
        EXPECT_TRUE(shows({}));
    }
}

TEST_F(GatewayRepositoryApprovalsTest, ARefusedDecisionFailsWithTheGatewaysMessage) {
    const struct {
        const char* reason;
        const char* message;
        bool stillWaits;
    } cases[] = {
        {"APPROVAL_ALLOW_ALWAYS_UNAVAILABLE", "allow-always is unavailable for this command", true},
        // Decided or expired already: it waits no more.
        {"APPROVAL_NOT_FOUND", "unknown or expired approval id", false},
        {"APPROVAL_ALREADY_RESOLVED", "approval already resolved", false},
    };
    connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        gateway.methods["exec.approval.resolve"] = [&](const Json& r) {
            return FakeGateway::error(r, "INVALID_REQUEST", c.message, Json{{"reason", c.reason}});
        };
        // An id of its own: a settled one stays settled on this connection.
        const QString id = c.reason;
        gateway.sendEvent("exec.approval.requested", requested(c.reason, 1));
        ASSERT_TRUE(shows({id}));
        try {
            runTask(repo.resolveExecApproval(id, Decision::allowAlways));
            ADD_FAILURE() << "no failure";
        } catch (const GatewayResponseError& e) {
            EXPECT_EQ(e.message.toStdString(), c.message);
        }
        EXPECT_EQ(shownIds(), c.stillWaits ? QStringList{id} : QStringList());
        if (c.stillWaits)
            gateway.sendEvent("exec.approval.resolved", resolved(c.reason));
        ASSERT_TRUE(shows({}));
    }
}

// Only a connection granted the approvals scope (or admin, which covers it) reads the list; a hello that
// names no scopes leaves the requested ones in force.
TEST(GatewayRepositoryApprovalsScopeTest, ListIsReadOnlyWithTheScope) {
    const struct {
        const char* what;
        Json scopes;
        bool reads;
    } cases[] = {
        {"read only", {"operator.read"}, false},
        {"approvals", {"operator.read", "operator.approvals"}, true},
        {"admin", {"operator.admin"}, true},
        {"none named", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeGateway gateway;
        if (c.scopes.is_null()) { // gateways always name them: a hello without them breaks the protocol
            gateway.hello["auth"].erase("scopes");
            gateway.helloOutOfProtocol = true;
        } else {
            gateway.hello["auth"]["scopes"] = c.scopes;
        }
        GatewayRepository repo;
        repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, '\x07'))));
        runTask(repo.connect(GatewayConnectConfig::fromServer(server(gateway.port()))));
        ASSERT_TRUE(repo.connected());
        (void)QTest::qWaitFor([&] { return !gateway.requests("chat.history").isEmpty(); }, 2000);
        QTest::qWait(50);
        EXPECT_EQ(!gateway.requests("exec.approval.list").isEmpty(), c.reads);
    }
}

} // namespace

namespace {

// The tool calls of the open session's runs come as one message per run, the row of a command the gateway
// holds for approval saying so while it is held; a run of another session, or of none known here, shows nothing.
TEST_F(GatewayRepositoryApprovalsTest, ToolCallsOfTheOpenSessionShowWithTheirWaitForApproval) {
    QList<ChatMessage> shown;
    QObject::connect(&repo, &GatewayRepository::messageEvent, [&](const ChatMessage& m) {
        if (!m.toolCalls.isEmpty())
            shown << m;
    });
    connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !repo.historyLoading() && repo.sessionKey(); }, 2000));
    const auto tool = [](const char* run, const char* session, const Json& data) {
        Json e{{"runId", run}, {"stream", "tool"}, {"data", data}};
        if (session)
            e["sessionKey"] = session;
        return e;
    };
    const Json start{{"phase", "start"}, {"name", "exec"}, {"toolCallId", "c1"}, {"args", {{"command", "echo new"}}}};
    gateway.sendAgentEvent(tool("elsewhere", "agent:main:work", start));
    gateway.sendAgentEvent(tool("unknown", nullptr, start));
    gateway.sendAgentEvent(tool("r1", "agent:main:main", start));
    const auto lastStatus = [&] { return shown.isEmpty() ? std::nullopt : std::optional(shown.last().toolCalls[0].status); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastStatus() == ToolCall::Status::Running; }, 2000));
    QTest::qWait(50);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].id, "tools:r1");
    EXPECT_EQ(shown[0].toolCalls, (QList<ToolCall>{{"c1", "exec", "echo new", ToolCall::Status::Running, ""}}));

    gateway.sendEvent("exec.approval.requested", requested("new", 30));
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastStatus() == ToolCall::Status::AwaitingApproval; }, 2000));
    gateway.sendEvent("exec.approval.resolved", resolved("new", "allow-once"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastStatus() == ToolCall::Status::Running; }, 2000));

    // The run is known now: its events need not name the session.
    gateway.sendAgentEvent(tool("r1", nullptr, Json{{"phase", "result"}, {"name", "exec"}, {"toolCallId", "c1"},
                                                    {"isError", false}, {"result", "new"}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastStatus() == ToolCall::Status::Done; }, 2000));
    EXPECT_EQ(shown.last().toolCalls[0].output, "new");
    for (const ChatMessage& m : shown)
        EXPECT_EQ(m.id, "tools:r1");
}

} // namespace
