/*
 * Tests QuestionStore against a scripted FakeGateway. After each hello the store reads
 * question.list, merges it by id with question.requested and question.resolved events, drops
 * prompts that expire or are resolved, and sends answers or cancels through question.resolve. The
 * fixture can hold list requests unanswered in heldLists, so a test can send events before or
 * after the list reply. shows() polls the main session's pending ids and then waits a little
 * longer, so a prompt that arrives late still fails the check. Further tests cover the scope that
 * gates the list, keeping a secret answer out of the log, and how GatewayQuestionList parsing
 * skips bad records.
 */
#include "app/Logging.h"
#include "data/model/GatewayQuestionList.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/QuestionStore.h"
#include "data/service/GatewayErrors.h"
#include "data/service/GatewaySession.h"
#include "support/FakeGateway.h"
#include "support/QuickSessionFactory.h"
#include "ui/view_model/QuestionCardViewModel.h"
#include "support/RunTask.h"
#include "util/DeviceIdentity.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const std::string kMain = "agent:main:main";
const std::string kOther = "agent:main:other";

// A prompt with one question as the gateway lists and announces it, waiting expiresInMs more.
Json record(const std::string& id, qint64 createdAtMs, const std::string& session = kMain,
            qint64 expiresInMs = 600000, const std::string& status = "pending") {
    // expiresAtMs is counted from now, so a negative expiresInMs gives a prompt that has already
    // expired; createdAtMs decides the order in which prompts are shown.
    return Json{{"id", id},
                {"questions",
                 {{{"questionId", "choice"},
                   {"header", "部署"},
                   {"question", "部署到哪里？"},
                   {"options", {{{"label", "Staging"}}, {{"label", "Production"}, {"description", "真实用户"}}}},
                   {"isOther", true}}}},
                {"agentId", "main"},
                {"sessionKey", session},
                {"createdAtMs", createdAtMs},
                {"expiresAtMs", QDateTime::currentMSecsSinceEpoch() + expiresInMs},
                {"status", status}};
}

// The prompts a step of the table names: created in the order of their names' first letter.
Json named(const std::string& id) {
    if (id == "other")
        return record(id, 15, kOther);
    if (id == "expired")
        return record(id, 5, kMain, -1000);
    if (id == "answered")
        return record(id, 6, kMain, 600000, "answered");
    // createdAtMs is the first character's code, e.g. "a" is 97 and "b" is 98, so a sorts before
    // b; the special names use small fixed values instead.
    return record(id, id[0]);
}

Json resolvedEvent(const std::string& id, const std::string& status = "cancelled") {
    return Json{{"id", id}, {"status", status}};
}

ServerConfig server(quint16 port) {
    // A fixed token "t" lets the connection authenticate with the fake gateway.
    return ServerConfig{.id = "1", .name = "gw", .host = "127.0.0.1", .port = port, .token = "t"};
}

// The question store of a connection to a scripted gateway: its list held until a test answers it.
class QuestionStoreTest : public ::testing::Test {
protected:
    FakeGateway gateway;
    GatewayRepository repo;
    // Built on repo and declared after it, so it can watch that connection from the start.
    QuestionStore store{repo};
    bool holdList = false;
    Json listed = Json::array();
    QList<Json> heldLists;

    void SetUp() override {
        gateway.hello["auth"]["scopes"] = {"operator.read", "operator.write", "operator.questions"};
        // While holdList is set, the request is recorded and nullopt means the fake sends no
        // reply; the test answers it later from heldLists.
        gateway.methods["question.list"] = [this](const Json& r) -> std::optional<Json> {
            if (holdList) {
                heldLists << r;
                return std::nullopt;
            }
            return FakeGateway::ok(r, Json{{"questions", listed}});
        };
        gateway.methods["question.resolve"] = &FakeGateway::questionResolved;
        // chat.history is answered with an empty list, so the connection's other startup requests
        // succeed.
        gateway.methods["chat.history"] = [](const Json& r) {
            return FakeGateway::ok(r, Json{{"messages", Json::array()}});
        };
        // A fixed seed gives the same device identity on every run.
        repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, '\x07'))));
    }

    void connect() {
        runTask(repo.connect(GatewayConnectConfig::fromServer(server(gateway.port()))));
        ASSERT_TRUE(repo.connected());
    }

    static QStringList idsOf(const QList<GatewayQuestionRecord>& records) {
        QStringList ids;
        for (const GatewayQuestionRecord& r : records)
            ids << r.id;
        return ids;
    }

    // Waits until the main session shows exactly these ids, then a moment longer for anything that must not
    // follow.
    ::testing::AssertionResult shows(const QStringList& ids) {
        const auto shown = [&] { return idsOf(store.pendingIn(QString::fromStdString(kMain))); };
        (void)QTest::qWaitFor([&] { return shown() == ids; }, 2000);
        QTest::qWait(50);
        if (shown() == ids)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "shown: " << shown().join(",").toStdString();
    }
};

// Events and the list after a hello, in every order they can meet: each prompt waiting is shown once, oldest
// first; one answered, cancelled or expired never comes back; another session's is kept for its badge.
TEST_F(QuestionStoreTest, ListAndEventsMeetByIdWhateverTheirOrder) {
    const struct {
        const char* name;
        // "+id": a question.requested event; "-id": a question.resolved event; "list:a,b": the list answers.
        QStringList steps;
        QStringList shown;
        QVariantMap waiting;
    } cases[] = {
        {"list then event", {"list:a", "+b"}, {"a", "b"}, {{"agent:main:main", 2}}},
        {"event then list holding it", {"+a", "list:a"}, {"a"}, {{"agent:main:main", 1}}},
        {"event then list without it", {"+b", "list:a"}, {"a", "b"}, {{"agent:main:main", 2}}},
        {"resolved while listing", {"-a", "list:a,b"}, {"b"}, {{"agent:main:main", 1}}},
        {"resolved after shown, then a late copy", {"list:a,b", "-a", "+a"}, {"b"}, {{"agent:main:main", 1}}},
        {"expired or no longer pending in the list", {"list:a,expired,answered"}, {"a"}, {{"agent:main:main", 1}}},
        {"another session", {"list:a,other"}, {"a"}, {{"agent:main:main", 1}, {"agent:main:other", 1}}},
    };
    // Every case answers its list by hand, so that events can be placed before or after the reply.
    holdList = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heldLists.clear();
        // A fresh hello for each: it forgets the last case's prompts.
        gateway.dropConnections();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !repo.connected(); }, 2000));
        // Only the first case has never connected; later cases rely on the automatic reconnect.
        if (gateway.connections() == 0)
            connect();
        ASSERT_TRUE(QTest::qWaitFor([&] { return repo.connected() && !heldLists.isEmpty(); }, 5000));
        // Nothing is pending until the held list is answered, even after the previous case.
        EXPECT_TRUE(store.pending().isEmpty());
        for (const QString& step : c.steps) {
            const std::string id = step.mid(1).toStdString();
            if (step.startsWith("+")) {
                gateway.sendEvent("question.requested", named(id));
            } else if (step.startsWith("-")) {
                gateway.sendEvent("question.resolved", resolvedEvent(id));
            } else {
                Json list = Json::array();
                // mid(5) skips the "list:" prefix, leaving comma-separated ids.
                for (const QString& listedId : step.mid(5).split(','))
                    list.push_back(named(listedId.toStdString()));
                // Answers the oldest held list request with the prompts this step names.
                gateway.send(FakeGateway::ok(heldLists.takeFirst(), Json{{"questions", list}}));
            }
            // A short pause after each step lets the store process it before the next one is sent.
            QTest::qWait(30);
        }
        EXPECT_TRUE(shows(c.shown));
        // Counts waiting prompts per session key, including other sessions that the main view does
        // not show.
        EXPECT_EQ(store.waitingBySession(), c.waiting);
    }
}

TEST_F(QuestionStoreTest, APromptLeavesWhenItExpires) {
    // "short" expires one second after listing, while "long" waits ten minutes.
    listed = Json::array({record("short", 1, kMain, 1000), record("long", 2)});
    connect();
    ASSERT_TRUE(shows({"short", "long"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return idsOf(store.pending()) == QStringList{"long"}; }, 3000));
}

TEST_F(QuestionStoreTest, EachReconnectReadsTheListAgain) {
    listed = Json::array({record("before", 1)});
    connect();
    ASSERT_TRUE(shows({"before"}));
    listed = Json::array({record("before", 1), record("while away", 2)});
    gateway.dropConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !repo.connected(); }, 2000));
    EXPECT_TRUE(store.pending().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo.connected(); }, 5000));
    EXPECT_TRUE(shows({"before", "while away"}));
    // Two list reads, one for each hello.
    EXPECT_EQ(gateway.requests("question.list").size(), 2);
}

TEST_F(QuestionStoreTest, AnswersGoOutKeyedByQuestionAndTheSkipCancels) {
    listed = Json::array({record("a", 1), record("b", 2)});
    connect();
    ASSERT_TRUE(shows({"a", "b"}));
    runTask(store.answer("a", {{"choice", {"Staging"}}, {"extra", {"x", "y"}}}));
    EXPECT_TRUE(shows({"b"}));
    runTask(store.cancel("b"));
    EXPECT_TRUE(shows({}));
    const QList<Json> sent = gateway.requests("question.resolve");
    ASSERT_EQ(sent.size(), 2);
    // The answers are nested under an "answers" object and keyed by question id, with each value a
    // list of strings.
    EXPECT_EQ(sent[0]["params"].dump(), R"({"id":"a","answers":{"answers":{"choice":["Staging"],"extra":["x","y"]}}})");
    // The skip is sent as cancel: true with no answers.
    EXPECT_EQ(sent[1]["params"].dump(), R"({"id":"b","cancel":true})");
}

TEST_F(QuestionStoreTest, ARefusalFailsWithTheGatewaysMessage) {
    const struct {
        const char* reason;
        const char* message;
        bool stillWaits;
    } cases[] = {
        {"QUESTION_INVALID_ANSWER", "question 'choice' answer contains an unknown option", true},
        // Answered, cancelled or expired already: it waits no more.
        {"QUESTION_NOT_FOUND", "question 'x' was not found", false},
        {"QUESTION_ALREADY_TERMINAL", "question 'x' is already answered", false},
    };
    connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Captures c by reference, which is valid because the answer below runs to completion
        // within this iteration.
        gateway.methods["question.resolve"] = [&](const Json& r) {
            return FakeGateway::error(r, "INVALID_REQUEST", c.message, Json{{"reason", c.reason}});
        };
        // Each case uses its reason as the prompt id, so the cases never collide.
        gateway.sendEvent("question.requested", record(c.reason, 1));
        ASSERT_TRUE(shows({c.reason}));
        try {
            runTask(store.answer(c.reason, {{"choice", {"Staging"}}}));
            // Reached only when answer returned instead of throwing.
            ADD_FAILURE() << "no failure";
        } catch (const GatewayResponseError& e) {
            EXPECT_EQ(e.message.toStdString(), c.message);
        }
        // An invalid answer leaves the prompt waiting; "not found" and "already terminal" remove
        // it.
        EXPECT_EQ(idsOf(store.pending()), c.stillWaits ? QStringList{c.reason} : QStringList());
        if (c.stillWaits)
            gateway.sendEvent("question.resolved", resolvedEvent(c.reason));
        ASSERT_TRUE(shows({}));
    }
}

// Global because the message handler below is a captureless lambda; it is null whenever no test is
// collecting.
QStringList* loggedLines = nullptr;

// At the most talkative level the log names a secret question's prompt, never its answer, also when the
// gateway refuses it.
TEST_F(QuestionStoreTest, ASecretAnswerNeverReachesTheLog) {
    QStringList log;
    loggedLines = &log;
    // Static for the same reason, so the lambda can pass every message on to the previous handler.
    static QtMessageHandler before = nullptr;
    before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& m) {
        // The frame trace is a test recording, off at every level of the program's own setting.
        if (loggedLines && QLatin1String(context.category) != lcGatewayFrames().categoryName())
            *loggedLines << m;
        if (before)
            before(type, context, m);
    });
    Logging::configure("debug");
    // Restores logging and the previous handler when the test leaves, including an early return
    // from a failed ASSERT.
    const auto restore = qScopeGuard([] {
        Logging::configure("");
        qInstallMessageHandler(before);
        loggedLines = nullptr;
    });
    gateway.methods["question.resolve"] = [](const Json& r) {
        return FakeGateway::error(r, "UNAVAILABLE", "Secret store entry could not be saved.");
    };
    Json secret = record("s", 1);
    // Replaces the only question with a secret one that has no options.
    secret["questions"][0] = {{"questionId", "token"}, {"header", "密钥"}, {"question", "API 密钥？"},
                              {"options", Json::array()}, {"isSecret", true}};
    listed = Json::array({secret});
    connect();
    ASSERT_TRUE(shows({"s"}));
    QuestionCardViewModel card;
    card.setStore(&store);
    card.setSessionKey(QString::fromStdString(kMain));
    ASSERT_TRUE(card.secret());
    ASSERT_TRUE(card.textShown());
    // Sends the secret; the gateway refuses it with UNAVAILABLE, and that message becomes the
    // card's error.
    card.confirm("sk-秘密-4242");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card.error().isEmpty(); }, 2000));
    EXPECT_EQ(card.error(), "Secret store entry could not be saved.");
    // The answer really went out on the wire, so its absence from the log is not simply because
    // nothing was sent.
    EXPECT_EQ(gateway.requests("question.resolve").value(0)["params"]["answers"]["answers"]["token"],
              Json::array({"sk-秘密-4242"}));
    EXPECT_TRUE(log.join('\n').contains("Answering question s failed")) << log.join('\n').toStdString();
    // Checks that no logged line holds even the digits of the secret.
    EXPECT_FALSE(log.join('\n').contains("4242")) << log.join('\n').toStdString();
}

// Only a connection granted the questions scope (or admin, which covers it) reads the list.
TEST(QuestionStoreScopeTest, ListIsReadOnlyWithTheScope) {
    const struct {
        const char* what;
        Json scopes;
        bool reads;
    } cases[] = {
        {"read only", {"operator.read", "operator.approvals"}, false},
        {"questions", {"operator.read", "operator.questions"}, true},
        {"admin", {"operator.admin"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeGateway gateway;
        gateway.hello["auth"]["scopes"] = c.scopes;
        gateway.methods["question.list"] = [](const Json& r) {
            return FakeGateway::ok(r, {{"questions", Json::array()}});
        };
        GatewayRepository repo;
        QuestionStore store(repo);
        repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, '\x07'))));
        runTask(repo.connect(GatewayConnectConfig::fromServer(server(gateway.port()))));
        ASSERT_TRUE(repo.connected());
        (void)QTest::qWaitFor([&] { return !gateway.requests("chat.history").isEmpty(); }, 2000);
        QTest::qWait(50);
        // A list request is expected exactly when the granted scopes include questions or admin.
        EXPECT_EQ(!gateway.requests("question.list").isEmpty(), c.reads);
    }
}

TEST(GatewayQuestionListTest, KeepsEveryGoodRecordAndNamesWhatItSkipped) {
    Json noQuestions = record("empty", 1);
    noQuestions["questions"] = Json::array();
    Json badOption = record("bad", 1);
    badOption["questions"][0]["options"] = {{{"description", "no label"}}};
    Json noExpiry = record("forever", 1);
    noExpiry.erase("expiresAtMs");
    const GatewayQuestionList list = fromJson<GatewayQuestionList>(
        Json{{"questions", {record("good", 7), noQuestions, badOption, noExpiry, "not a record"}}});
    ASSERT_EQ(list.records.size(), 1);
    const GatewayQuestionRecord& good = list.records[0];
    EXPECT_EQ(good.id, "good");
    EXPECT_EQ(good.sessionKey, QString::fromStdString(kMain));
    EXPECT_EQ(good.createdAtMs, 7);
    EXPECT_TRUE(good.isPending());
    ASSERT_EQ(good.questions.size(), 1);
    const GatewayQuestion& q = good.questions[0];
    EXPECT_EQ(q.questionId, "choice");
    EXPECT_EQ(q.header, "部署");
    EXPECT_EQ(q.question, "部署到哪里？");
    EXPECT_EQ(q.options, (QList<GatewayQuestionOption>{{"Staging", std::nullopt}, {"Production", "真实用户"}}));
    EXPECT_TRUE(q.isOther);
    EXPECT_FALSE(q.multiSelect);
    EXPECT_FALSE(q.isSecret);
    // Each skipped record is named in skipped rather than failing the whole list.
    EXPECT_EQ(list.skipped.size(), 4) << list.skipped.join(" | ").toStdString();
    // A bare array in place of the expected object throws instead of yielding an empty list.
    EXPECT_THROW(fromJson<GatewayQuestionList>(Json::array()), std::runtime_error);
}

} // namespace
