/*
 * Exercises GatewayRepository's skill list and switches, and its ClawHub search, review and
 * install flow, against a FakeGateway whose handlers answer with the fixture's Json members. Every
 * test starts in SetUp through connectWith, which installs handlers for skills.status,
 * skills.search, skills.detail and chat.history, connects, and waits for the startup history load
 * and session listing to settle. Handlers read the members through this, so a test that edits
 * status or hits changes the next answer. hold() swaps a handler for one that stores requests
 * unanswered, so a test can keep an operation in flight, make other calls meanwhile and answer
 * later with gateway.send; start() runs such a task without waiting and records its outcome in a
 * Started.
 */
#include "data/repository/GatewayRepository.h"
#include "support/FakeGateway.h"
#include "support/QuickSessionFactory.h"
#include "support/RunTask.h"
#include "ui/view_model/SkillViewModel.h"
#include "util/DeviceIdentity.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A task started now and looked at later: whether it finished and with what.
struct Started {
    // Set only after the awaited task has returned, so ok means something only once done is true.
    bool done = false;
    bool ok = false;
};

// Lets a test start an operation and carry on: the lambda coroutine owns the moved task, awaits it
// and writes the outcome into `into`, which is held by reference and so must outlive the task.
void start(QCoro::Task<bool> task, Started& into) {
    [](QCoro::Task<bool> t, Started& s) -> QCoro::Task<void> {
        // ok is written before done, so a waiter that sees done also sees the result.
        s.ok = co_await std::move(t);
        s.done = true;
    }(std::move(task), into);
}

// The skill and ClawHub operations of the repository against a gateway answering as the real one's schemas
// say.
class GatewayRepositorySkillsTest : public ::testing::Test {
protected:
    // Declared before repo, so it is destroyed after the repository that talks to it.
    FakeGateway gateway;
    GatewayRepository repo;
    // The skills.status answer: weather eligible, github disabled. Tests edit it so that the
    // status read after an operation reports the change.
    Json status = Json{{"workspaceDir", "/w"},
                       {"managedSkillsDir", "/w/skills"},
                       {"agentId", "main"},
                       {"skills",
                        {{{"skillKey", "weather"}, {"name", "weather"}, {"eligible", true}},
                         {{"skillKey", "github"}, {"name", "github"}, {"disabled", true}}}}};
    // Hits as "skills.search" sends them.
    Json hits = Json{{"results",
                      {{{"score", 2.0},
                        {"slug", "weather"},
                        {"installRef", "@ownera/weather"},
                        {"displayName", "Weather Pro"},
                        {"summary", "Forecasts"},
                        {"version", "1.2.0"}},
                       {{"score", 1.0},
                        {"slug", "notes"},
                        {"installRef", "@ownerb/notes"},
                        {"installOnly", true},
                        {"displayName", "Notes"}}}}};
    // The skills.detail answer. The owner's displayName and handle make up the publisher text
    // "Owner A (@ownera)" that the review tests expect.
    Json detail = Json{{"skill",
                        {{"slug", "weather"},
                         {"displayName", "Weather Pro"},
                         {"summary", "Forecasts"},
                         {"createdAt", 1700000000000},
                         {"updatedAt", 1741348800000}}},
                       {"latestVersion", {{"version", "1.2.0"}, {"createdAt", 1741305600000}}},
                       {"owner", {{"handle", "ownera"}, {"displayName", "Owner A"}}}};
    // What "skills.status" lists once the ClawHub skill is in.
    Json installedWeather = Json{{"skillKey", "weather-pro"},
                                 {"name", "Weather Pro"},
                                 {"clawhub",
                                  {{"slug", "weather"},
                                   {"valid", true},
                                   {"ownerHandle", "ownera"},
                                   {"requestedReference", "@ownera/weather"},
                                   {"installedVersion", "1.2.0"}}}};

    // Each test starts connected with the operator scopes; the ClawHub scope test calls
    // connectWith again with narrower ones.
    void SetUp() override { connectWith(GatewayConnectConfig::operatorScopes()); }

    // Can be called again mid-test to reconnect with other scopes or another advertised method
    // list. The default list writes skills.search with spaces, and the scope test still expects
    // ClawHub to count as available with it.
    void connectWith(const QStringList& scopes,
                     const Json& methods = {"chat.send", "skills.status", " skills.search ", "skills.detail",
                                            "skills.install"}) {
        // A fixed 32-byte seed gives the client the same device identity in every run.
        repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, '\x07'))));
        // A short local wait for install answers keeps the "timed out" install cases quick, while
        // the install request itself still asks the gateway for timeoutMs 120000.
        repo.setClawHubInstallTimeout(300ms);
        gateway.hello["features"]["methods"] = methods;
        // Captures this, so the answer is built from status as it stands when the request arrives,
        // not when the handler was installed.
        gateway.methods["skills.status"] = [this](const Json& r) { return FakeGateway::ok(r, status); };
        gateway.methods["skills.search"] = [this](const Json& r) { return FakeGateway::ok(r, hits); };
        gateway.methods["skills.detail"] = [this](const Json& r) { return FakeGateway::ok(r, detail); };
        gateway.methods["chat.history"] = [](const Json& r) {
            return FakeGateway::ok(r, Json{{"messages", Json::array()}});
        };
        GatewayConnectConfig config = GatewayConnectConfig::fromServer(
            ServerConfig{.id = "1", .name = "gw", .host = "127.0.0.1", .port = gateway.port(), .token = "t"});
        config.scopes = scopes;
        // runTask blocks until connect finishes. The later waits cover the history load and the
        // sessions.list request that follow it.
        runTask(repo.connect(config));
        ASSERT_TRUE(repo.connected());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !repo.historyLoading() && !gateway.requests("sessions.list").isEmpty(); }, 2000));
        // Lets late startup answers land before a test starts counting requests or signals.
        QTest::qWait(50);
    }

    // The keys of the repository's current list, in list order.
    QStringList skillKeys() const {
        QStringList keys;
        for (const GatewaySkill& skill : repo.skills())
            keys << skill.skillKey;
        return keys;
    }

    // Each recorded request's params as serialized JSON text, so tests compare exact strings, key
    // order included as the Json type keeps it.
    QStringList params(const char* method) const {
        QStringList out;
        for (const Json& request : gateway.requests(method))
            out << QString::fromStdString(request["params"].dump());
        return out;
    }

    // The requests of method are held back; the test answers them itself.
    QList<Json>& hold(const char* method) {
        held[method].clear();
        // The captured method pointer must outlive the handler, which is why callers pass string
        // literals.
        gateway.methods[method] = [this, method](const Json& r) -> std::optional<Json> {
            held[method] << r;
            // No reply is produced, so the request waits until the test sends one through
            // gateway.send.
            return std::nullopt;
        };
        return held[method];
    }
    std::map<std::string, QList<Json>> held;

    // The first search hit, parsed by the production parser from the same hits fixture; value(0)
    // yields a default summary if parsing gives an empty list.
    GatewayClawHubSkillSummary weatherHit() const {
        return GatewayClawHubSkillSummary::listFromSearchResponse(hits).value(0);
    }
};

// Loading emits the busy signal once each way, true then false. An update trims the key, sends
// skills.update and reads skills.status again, which is why two status requests are counted.
TEST_F(GatewayRepositorySkillsTest, LoadsAndSwitchesSkillsWithOneBusyEdgeEachWay) {
    QList<bool> loadingSeen;
    auto seen = QObject::connect(&repo, &GatewayRepository::skillsLoadingChanged,
                                 [&] { loadingSeen << repo.skillsLoading(); });
    EXPECT_TRUE(runTask(repo.loadSkills()));
    EXPECT_EQ(loadingSeen, (QList<bool>{true, false}));
    QObject::disconnect(seen);
    EXPECT_EQ(skillKeys(), (QStringList{"weather", "github"}));

    // Makes the status read after the update agree with the switch being asked for.
    status["skills"][1]["disabled"] = false;
    EXPECT_TRUE(runTask(repo.updateSkill(" github ", true)));
    EXPECT_EQ(params("skills.update"), QStringList{R"({"skillKey":"github","enabled":true})"});
    EXPECT_EQ(gateway.requests("skills.status").size(), 2);
    EXPECT_FALSE(repo.skills()[1].disabled);
    EXPECT_EQ(repo.skillsError(), std::nullopt);

    // The real gateway applies a switch a moment after it answers: the status read right after still has the
    // old value, and the list shows the switched one all the same.
    EXPECT_TRUE(runTask(repo.updateSkill("weather", false)));
    EXPECT_TRUE(repo.skills()[0].disabled);
    EXPECT_FALSE(repo.skills()[1].disabled);
}

// The list screen follows the skills alone: the rest of the gateway's state changing leaves its model and its
// properties be, and switching one skill changes that skill's row and nothing else.
TEST_F(GatewayRepositorySkillsTest, TheListModelChangesOnlyTheRowOfASwitchedSkill) {
    ASSERT_TRUE(runTask(repo.loadSkills()));
    SkillViewModel viewModel(repo);
    SkillListModel& model = *viewModel.skillList();
    // Fatal mode aborts the test on any break of the QAbstractItemModel contract, such as a bad
    // index or an inconsistent signal.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.count(), 2);
    QList<int> changedRows;
    // Every row inside each dataChanged range is recorded, so a range wider than one row would
    // show up.
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         for (int row = from.row(); row <= to.row(); ++row)
                             changedRows << row;
                     });
    QSignalSpy structure(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy loading(&viewModel, &SkillViewModel::loadingChanged);
    QSignalSpy clawHub(&viewModel, &SkillViewModel::clawHubChanged);

    QSignalSpy gatewayChanges(&repo, &GatewayRepository::changed);
    // Session listing and switching change the repository's general state; the skill model and
    // view model must not react to them.
    runTask(repo.listSessions());
    repo.switchSession(QStringLiteral("agent:main:other"));
    ASSERT_GE(gatewayChanges.count(), 2);
    EXPECT_TRUE(changedRows.isEmpty());
    EXPECT_EQ(loading.count() + clawHub.count(), 0);

    status["skills"][1]["disabled"] = false;
    QSignalSpy updated(&viewModel, &SkillViewModel::updated);
    // The tile reports the asked-for state at once, before the gateway has answered.
    viewModel.update(QStringLiteral("github"), true);
    EXPECT_TRUE(model.tile("github").value("shownEnabled").toBool());
    ASSERT_TRUE(updated.wait(2000));
    // The view model's updated signal carries these four values once the gateway confirms.
    EXPECT_EQ(updated[0], (QVariantList{"github", "github", true, true}));
    EXPECT_EQ(model.tile("github").value("status"), "ready");
    EXPECT_FALSE(changedRows.isEmpty());
    // Only row 1, github, may change; any structural signal would fail the next check.
    EXPECT_EQ(QSet<int>(changedRows.begin(), changedRows.end()), QSet<int>{1});
    EXPECT_EQ(structure.count() + resets.count() + inserts.count() + removes.count(), 0);
}

TEST_F(GatewayRepositorySkillsTest, FailuresKeepTheListAndNameTheCause) {
    ASSERT_TRUE(runTask(repo.loadSkills()));

    // A blank key is refused before any request and sets an error of its own.
    EXPECT_FALSE(runTask(repo.updateSkill(" ", false)));
    EXPECT_TRUE(repo.skillsError()->contains("Skill 标识不能为空"));
    EXPECT_TRUE(gateway.requests("skills.update").isEmpty());

    // The gateway's error message becomes skillsError unchanged.
    gateway.methods["skills.update"] = [](const Json& r) {
        return FakeGateway::error(r, "INVALID_REQUEST", "unknown skill");
    };
    EXPECT_FALSE(runTask(repo.updateSkill("nope", true)));
    EXPECT_EQ(repo.skillsError(), QString("unknown skill"));

    // A wrongly typed field fails the whole load, names the field and keeps the previous list; the
    // busy flag still clears.
    status["skills"][0]["eligible"] = "yes";
    EXPECT_FALSE(runTask(repo.loadSkills()));
    EXPECT_TRUE(repo.skillsError()->contains("eligible"));
    EXPECT_EQ(skillKeys(), (QStringList{"weather", "github"}));
    EXPECT_FALSE(repo.skillsLoading());
}

TEST_F(GatewayRepositorySkillsTest, ALoadOrSwitchWhileAnotherRunsIsRefused) {
    // skills.status goes unanswered, so the load started next stays in flight.
    QList<Json>& statusRequests = hold("skills.status");
    Started load;
    start(repo.loadSkills(), load);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !statusRequests.isEmpty(); }, 2000));

    QSignalSpy busy(&repo, &GatewayRepository::skillsLoadingChanged);
    QSignalSpy listed(&repo, &GatewayRepository::skillsChanged);
    // While a load runs, both an update and a second load return false at once, with no request
    // and no signal.
    EXPECT_FALSE(runTask(repo.updateSkill("weather", false)));
    EXPECT_FALSE(runTask(repo.loadSkills()));
    EXPECT_TRUE(gateway.requests("skills.update").isEmpty());
    EXPECT_EQ(busy.count(), 0);
    EXPECT_EQ(listed.count(), 0);

    // Answering the held request lets the first load finish with success.
    gateway.send(FakeGateway::ok(statusRequests[0], status));
    ASSERT_TRUE(QTest::qWaitFor([&] { return load.done; }, 2000));
    EXPECT_TRUE(load.ok);
}

TEST_F(GatewayRepositorySkillsTest, SearchSendsTheTrimmedQueryAndSaysWhenNothingMatched) {
    // The query is trimmed; a blank query sends only the limit, as the params check below shows.
    EXPECT_TRUE(runTask(repo.searchClawHubSkillsFromGateway(" weather ")));
    EXPECT_EQ(repo.clawHubResults().size(), 2);
    EXPECT_EQ(repo.clawHubMessage(), std::nullopt);

    // An empty result list is a success with a message rather than an error.
    hits["results"] = Json::array();
    EXPECT_TRUE(runTask(repo.searchClawHubSkillsFromGateway("  ")));
    EXPECT_EQ(params("skills.search"), (QStringList{R"({"query":"weather","limit":25})", R"({"limit":25})"}));
    EXPECT_TRUE(repo.clawHubResults().isEmpty());
    EXPECT_EQ(repo.clawHubMessage(), QString("没有匹配的 ClawHub 技能"));

    // A failure prefixes the gateway's text, clears the message and ends the searching state.
    gateway.methods["skills.search"] = [](const Json& r) {
        return FakeGateway::error(r, "UNAVAILABLE", "fetch failed");
    };
    EXPECT_FALSE(runTask(repo.searchClawHubSkillsFromGateway("x")));
    EXPECT_EQ(repo.clawHubError(), QString("搜索 ClawHub 技能失败：fetch failed"));
    EXPECT_EQ(repo.clawHubMessage(), std::nullopt);
    EXPECT_FALSE(repo.clawHubSearching());
}

TEST_F(GatewayRepositorySkillsTest, OnlyTheNewestSearchIsStoredWhateverOrderTheAnswersCome) {
    QList<Json>& searches = hold("skills.search");
    Started first;
    Started second;
    // Both searches are held; the second is answered first and the first fails last.
    start(repo.searchClawHubSkillsFromGateway("first"), first);
    start(repo.searchClawHubSkillsFromGateway("second"), second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return searches.size() == 2; }, 2000));

    gateway.send(FakeGateway::ok(searches[1], hits));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.done; }, 2000));
    gateway.send(FakeGateway::error(searches[0], "UNAVAILABLE", "late failure"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.done; }, 2000));

    // The late failure returns false for its own call, yet neither overwrites the newer results
    // nor sets an error.
    EXPECT_FALSE(first.ok);
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(repo.clawHubResults().size(), 2);
    EXPECT_EQ(repo.clawHubError(), std::nullopt);
    EXPECT_FALSE(repo.clawHubSearching());
}

TEST_F(GatewayRepositorySkillsTest, ASearchOrADismissalDropsTheReviewOnItsWay) {
    ASSERT_TRUE(runTask(repo.searchClawHubSkillsFromGateway("weather")));
    QList<Json>& details = hold("skills.detail");
    Started newSearch;

    // Two ways to interrupt a review in flight, each run through the same steps below.
    const struct {
        const char* what;
        std::function<void()> interrupt;
    } cases[] = {
        {"search", [&] { start(repo.searchClawHubSkillsFromGateway("weather"), newSearch); }},
        {"dismissal", [&] { repo.dismissClawHubSkillInstallReview(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same held list is reused across cases; clearing it makes details[0] this case's
        // request.
        details.clear();
        Started review;
        start(repo.reviewClawHubSkillInstallFromGateway(weatherHit()), review);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !details.isEmpty(); }, 2000));
        // The reviewing slug is the hit's installRef, not its slug.
        EXPECT_EQ(repo.clawHubReviewingSlug(), QString("@ownera/weather"));
        c.interrupt();
        EXPECT_EQ(repo.clawHubReviewingSlug(), std::nullopt);
        // The detail answer arrives after the interruption and must be ignored: the call returns
        // false and no review is stored.
        gateway.send(FakeGateway::ok(details[0], detail));
        ASSERT_TRUE(QTest::qWaitFor([&] { return review.done; }, 2000));
        EXPECT_FALSE(review.ok);
        EXPECT_EQ(repo.clawHubInstallReview(), nullptr);
        EXPECT_EQ(repo.clawHubReviewingSlug(), std::nullopt);
        // Lets the interrupting search finish before the next case.
        QTest::qWait(50);
    }
    // skills.detail is asked with the install reference.
    EXPECT_EQ(params("skills.detail").value(0), R"({"slug":"@ownera/weather"})");
}

TEST_F(GatewayRepositorySkillsTest, ReviewThenInstallLeavesTheSkillListed) {
    ASSERT_TRUE(runTask(repo.searchClawHubSkillsFromGateway("weather")));
    ASSERT_TRUE(runTask(repo.reviewClawHubSkillInstallFromGateway(weatherHit())));
    const auto review = repo.clawHubInstallReview();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->reference, "@ownera/weather");
    EXPECT_EQ(review->publisher, "Owner A (@ownera)");

    // The install handler also adds the installed skill to status, so the status read after the
    // install lists it.
    gateway.methods["skills.install"] = [this](const Json& r) {
        status["skills"].push_back(installedWeather);
        return FakeGateway::ok(
            r, Json{{"ok", true}, {"message", "Installed weather@1.2.0"}, {"warning", "unsigned"}});
    };
    // The version is trimmed before sending; the sent params carry the source, reference, version
    // and the gateway-side timeout.
    EXPECT_TRUE(runTask(repo.installClawHubSkillFromGateway(review->reference, " 1.2.0 ")));
    EXPECT_EQ(
        params("skills.install"),
        QStringList{R"({"source":"clawhub","slug":"@ownera/weather","version":"1.2.0","timeoutMs":120000})"});
    // The gateway's message and warning are joined with a blank line; a successful install also
    // clears the review and the installing set.
    EXPECT_EQ(repo.clawHubMessage(), QString("Installed weather@1.2.0\n\nunsigned"));
    EXPECT_EQ(repo.clawHubInstallReview(), nullptr);
    EXPECT_TRUE(repo.clawHubInstallingSlugs().isEmpty());
    EXPECT_EQ(skillKeys(), (QStringList{"weather", "github", "weather-pro"}));

    // The view model shows the hit as installed now, and the dialog's source is gone.
    SkillViewModel viewModel(repo);
    // A view model built after the install shows the hit as installed and the review card empty.
    EXPECT_EQ(viewModel.hitTiles().value(0).toMap().value("state"), "installed");
    EXPECT_TRUE(viewModel.reviewCard().isEmpty());
}

TEST_F(GatewayRepositorySkillsTest, ASecondInstallOfTheSameReferenceIsRefusedAtOnce) {
    QList<Json>& installs = hold("skills.install");
    Started first;
    // An empty version is left out of the params entirely, as checked below.
    start(repo.installClawHubSkillFromGateway("@ownera/weather", ""), first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return installs.size() == 1; }, 2000));
    EXPECT_EQ(repo.clawHubInstallingSlugs(), QSet<QString>{"@ownera/weather"});

    QSignalSpy changes(&repo, &GatewayRepository::clawHubChanged);
    // The same reference, padded with spaces, is refused while the first install runs, without a
    // change signal or a second request.
    EXPECT_FALSE(runTask(repo.installClawHubSkillFromGateway(" @ownera/weather ", "")));
    EXPECT_EQ(changes.count(), 0);
    QTest::qWait(50);
    EXPECT_EQ(installs.size(), 1);
    EXPECT_EQ(params("skills.install").value(0),
              R"({"source":"clawhub","slug":"@ownera/weather","timeoutMs":120000})");

    // An answer with no message gives the repository's default text naming the reference.
    gateway.send(FakeGateway::ok(installs[0], Json{{"ok", true}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.done; }, 2000));
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(repo.clawHubMessage(), QString("已安装 @ownera/weather"));
}

TEST_F(GatewayRepositorySkillsTest, InstallOutcomesAreCheckedAgainstTheSkillList) {
    using Handler = FakeGateway::Handler;
    // The four handlers combined with each install outcome below; statusListsIt adds the installed
    // skill to a copy, so the fixture stays unchanged between cases.
    const Handler statusFails = [](const Json& r) { return FakeGateway::error(r, "UNAVAILABLE", "down"); };
    const Handler statusListsIt = [this](const Json& r) {
        Json withIt = status;
        withIt["skills"].push_back(installedWeather);
        return FakeGateway::ok(r, withIt);
    };
    const Handler statusWithout = [this](const Json& r) { return FakeGateway::ok(r, status); };
    // Never answers, so the install ends after the 300 ms local wait set in connectWith and the
    // result is judged by the status read that follows.
    const Handler silent = [](const Json&) { return std::nullopt; };
    const struct {
        const char* what;
        Handler install;
        Handler statusAfter;
        QString version;
        bool ok;
        std::optional<QString> message;
        std::optional<QString> error;
    } cases[] = {
        {"answered, list not refreshed",
         [](const Json& r) {
             return FakeGateway::ok(r, Json{{"ok", true}});
         },
         statusFails, "", true, "已安装 @ownera/weather\n\n已安装，但技能列表刷新失败，请下拉刷新",
         std::nullopt},
        {"timed out, then listed by its reference", silent, statusListsIt, "", true, "已安装 @ownera/weather",
         std::nullopt},
        {"timed out, then listed at the asked version", silent, statusListsIt, "1.2.0", true,
         "已安装 @ownera/weather", std::nullopt},
        {"timed out, listed at another version", silent, statusListsIt, "2.0.0", false, std::nullopt,
         "@ownera/weather "
         "的安装结果未知。请重新连接、刷新技能列表后重试；网关会安全地接续仍在进行的同一次安装。"},
        {"timed out, list unavailable", silent, statusFails, "", false, std::nullopt,
         "@ownera/weather "
         "的安装结果未知。请重新连接、刷新技能列表后重试；网关会安全地接续仍在进行的同一次安装。"},
        {"refused with a warning",
         [](const Json& r) {
             // The warning travels in the error's details and is appended after a blank line.
             return FakeGateway::error(r, "INVALID_REQUEST", "blocked by policy",
                                       Json{{"clawhubWarning", "flagged as suspicious"}});
         },
         statusWithout, "", false, std::nullopt, "blocked by policy\n\nflagged as suspicious"},
        {"refused without a message",
         [](const Json& r) { return FakeGateway::error(r, "INVALID_REQUEST", " "); }, statusWithout, "",
         false, std::nullopt, "网关拒绝了这个 ClawHub 安装请求"},
        {"refused, yet installed", [](const Json& r) { return FakeGateway::error(r, "UNAVAILABLE", "lost"); },
         statusListsIt, "", true, "已安装 @ownera/weather", std::nullopt},
    };
    // All cases run on one repository, so each must leave the installing set empty for the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gateway.methods["skills.install"] = c.install;
        gateway.methods["skills.status"] = c.statusAfter;
        EXPECT_EQ(runTask(repo.installClawHubSkillFromGateway("@ownera/weather", c.version)), c.ok);
        EXPECT_EQ(repo.clawHubMessage(), c.message);
        EXPECT_EQ(repo.clawHubError(), c.error);
        EXPECT_TRUE(repo.clawHubInstallingSlugs().isEmpty());
    }
}

TEST_F(GatewayRepositorySkillsTest, ClawHubNeedsAConnectionItsMethodsAndTheAdminScope) {
    const QString unsupported = "当前网关不支持 ClawHub 技能搜索，请升级 Gateway 后重试";
    // Read and write scopes with only the search and detail methods advertised: ClawHub counts as
    // unavailable, and search and review fail with the same message.
    connectWith({"operator.read", "operator.write"}, {"skills.search", "skills.detail"});
    EXPECT_FALSE(repo.clawHubSkillsAvailable());
    EXPECT_FALSE(runTask(repo.searchClawHubSkillsFromGateway("x")));
    EXPECT_EQ(repo.clawHubError(), unsupported);
    EXPECT_FALSE(runTask(repo.reviewClawHubSkillInstallFromGateway(weatherHit())));
    EXPECT_EQ(repo.clawHubError(), unsupported);

    // The default method list with only the read scope: search is available but install is refused
    // for lack of the admin scope, before any request.
    connectWith({" operator.read "});
    EXPECT_TRUE(repo.clawHubSkillsAvailable());
    EXPECT_FALSE(repo.clawHubCanInstall());
    EXPECT_FALSE(runTask(repo.installClawHubSkillFromGateway("@ownera/weather", "1.2.0")));
    EXPECT_EQ(repo.clawHubError(), QString("当前连接缺少 operator.admin 权限，无法安装 ClawHub 技能"));
    EXPECT_TRUE(repo.clawHubInstallingSlugs().isEmpty());

    // Surrounding spaces in the scope name are tolerated.
    connectWith({" operator.admin "});
    EXPECT_TRUE(repo.clawHubCanInstall());

    // With no connection, each operation fails with its own error.
    runTask(repo.disconnect());
    const struct {
        const char* what;
        std::function<QCoro::Task<bool>()> call;
        QString error;
    } offline[] = {
        {"search", [&] { return repo.searchClawHubSkillsFromGateway("x"); },
         "请先连接网关，再搜索 ClawHub 技能"},
        {"review", [&] { return repo.reviewClawHubSkillInstallFromGateway(weatherHit()); },
         "请先连接网关，再查看 ClawHub 技能详情"},
        {"install", [&] { return repo.installClawHubSkillFromGateway("x", ""); },
         "请先连接网关，再安装 ClawHub 技能"},
    };
    for (const auto& c : offline) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(runTask(c.call()));
        EXPECT_EQ(repo.clawHubError(), c.error);
    }
    // A blank reference is refused as well; no install request was sent during the whole test.
    EXPECT_FALSE(runTask(repo.installClawHubSkillFromGateway("  ", "")));
    EXPECT_TRUE(gateway.requests("skills.install").isEmpty());
}

TEST_F(GatewayRepositorySkillsTest, HitTilesShowEachHitsStateAndWhetherItCanBeChosen) {
    ASSERT_TRUE(runTask(repo.searchClawHubSkillsFromGateway("x")));
    SkillViewModel viewModel(repo);
    // Each tile is a map read from the view model's current hit list.
    auto tile = [&](int i) { return viewModel.hitTiles().value(i).toMap(); };
    // The badge of "Weather Pro" is expected as its two initials; a hit without a summary shows
    // its install reference as subtitle.
    EXPECT_EQ(tile(0).value("badge"), "WP");
    EXPECT_EQ(tile(0).value("subtitle"), "Forecasts");
    // The first hit offers a review, while the install-only second offers a direct install.
    EXPECT_EQ(tile(0).value("stateLabel"), "查看");
    EXPECT_TRUE(tile(0).value("actionable").toBool());
    EXPECT_EQ(tile(1).value("subtitle"), "@ownerb/notes");
    EXPECT_EQ(tile(1).value("stateLabel"), "安装");
    EXPECT_TRUE(tile(1).value("actionable").toBool());

    QList<Json>& details = hold("skills.detail");
    QSignalSpy announced(&viewModel, &SkillViewModel::reviewReady);
    viewModel.reviewClawHubSkillInstall(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !details.isEmpty(); }, 2000));
    // While its review loads, the tile shows a loading label and cannot be chosen.
    EXPECT_EQ(tile(0).value("stateLabel"), "加载中");
    EXPECT_FALSE(tile(0).value("actionable").toBool());
    gateway.send(FakeGateway::ok(details[0], detail));
    ASSERT_TRUE(QTest::qWaitFor([&] { return announced.count() == 1; }, 2000));
    EXPECT_EQ(viewModel.reviewCard().value("publisher"), "Owner A (@ownera)");
    EXPECT_EQ(viewModel.reviewCard().value("updatedAt"), "2025-03-07");

    QList<Json>& installs = hold("skills.install");
    viewModel.installClawHubSkill("@ownera/weather", "1.2.0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !installs.isEmpty(); }, 2000));
    // The same happens during an install; after the install fails the tile offers the review
    // again.
    EXPECT_EQ(tile(0).value("stateLabel"), "安装中");
    EXPECT_FALSE(tile(0).value("actionable").toBool());
    gateway.send(FakeGateway::error(installs[0], "UNAVAILABLE", "no network"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo.clawHubInstallingSlugs().isEmpty(); }, 2000));
    EXPECT_EQ(tile(0).value("stateLabel"), "查看");

    // Without the admin scope an install-only hit cannot be chosen; one to review still can.
    connectWith({"operator.read"});
    // After reconnecting with read scope only, the install-only hit cannot be chosen; the other
    // still can, and no further review was announced.
    EXPECT_FALSE(tile(1).value("actionable").toBool());
    EXPECT_TRUE(tile(0).value("actionable").toBool());
    EXPECT_EQ(announced.count(), 1);
}

} // namespace
