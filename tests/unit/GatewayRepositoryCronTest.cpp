/*
 * Drives the repository's cron calls against a FakeGateway whose handlers each test scripts per
 * method, then checks the params the gateway received, the job list, cronRuns, cronError and
 * cronLoading. SetUp connects and waits out the connection's own history load and session listing,
 * so later changed notifications belong to the test. The fixture's jobs member is what cron.list
 * answers, so a handler that edits it changes what the next reload shows. Gateway "cron" events
 * are checked against job cards and the shown run history, CronViewModel and CronEditViewModel
 * against what they forward, and cronStatusTone against its status words.
 */
#include "data/repository/GatewayRepository.h"
#include "support/FakeGateway.h"
#include "support/QuickSessionFactory.h"
#include "support/RunTask.h"
#include "ui/view_model/CronEditViewModel.h"
#include "ui/view_model/CronViewModel.h"
#include "util/DeviceIdentity.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The cron operations of the repository against a gateway that answers as scripted.
class GatewayRepositoryCronTest : public ::testing::Test {
protected:
    FakeGateway gateway;
    GatewayRepository repo;
    // Answer to cron.list: j1 then j2 in this order, which the id checks and the view model's
    // first card title rely on.
    Json jobs = Json{{"jobs", {{{"id", "j1"}, {"name", "早报"}}, {{"id", "j2"}, {"name", "晚报"}}}}};

    // The job the gateway answers an add with: what was asked, completed as the gateway completes it.
    static Json addedJob(const char* id, const Json& asked) {
        // Defaults standing in for the fields the gateway fills in itself; everything the request
        // asked for overrides them.
        Json job{{"id", id},
                 {"enabled", true},
                 {"createdAtMs", 1797318082213},
                 {"updatedAtMs", 1797318082213},
                 {"schedule", {{"kind", "every"}, {"everyMs", 60000}}},
                 {"sessionTarget", "isolated"},
                 {"wakeMode", "now"},
                 {"payload", {{"kind", "agentTurn"}, {"message", "早报"}}},
                 {"state", Json::object()}};
        // update replaces top-level keys, so an asked "state" or "schedule" replaces the default
        // whole rather than merging into it.
        job.update(asked);
        return job;
    }

    void SetUp() override {
        repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, '\x07'))));
        gateway.methods["cron.list"] = [this](const Json& r) { return FakeGateway::ok(r, jobs); };
        gateway.methods["chat.history"] = [](const Json& r) {
            return FakeGateway::ok(r, Json{{"messages", Json::array()}});
        };
        // A failed connect makes the ASSERT below stop the test before its body runs.
        runTask(repo.connect(GatewayConnectConfig::fromServer(ServerConfig{
            .id = "1", .name = "gw", .host = "127.0.0.1", .port = gateway.port(), .token = "t"})));
        ASSERT_TRUE(repo.connected());
        // The connection's own history load and session listing settle first: their notifications are not
        // ours.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !repo.historyLoading() && !gateway.requests("sessions.list").isEmpty(); }, 2000));
        // Extra settle time for late notifications from connecting, so spies and counters attached
        // by a test start clean.
        QTest::qWait(50);
    }

    QStringList jobIds() const {
        QStringList ids;
        for (const GatewayCronJob& job : repo.cronJobs())
            ids << job.id;
        return ids;
    }

    // Params of every request to the method in sending order; value(i) on a missing index yields
    // an empty Json, so a dump comparison fails instead of crashing.
    QList<Json> params(const char* method) const {
        QList<Json> out;
        for (const Json& request : gateway.requests(method))
            out << request["params"];
        return out;
    }
};

// Exactly two changed emissions during a load, {true, false}, means the busy flag is raised once
// and cleared once with no extra notification between.
TEST_F(GatewayRepositoryCronTest, LoadsJobsAndRunsWithOneBusyEdgeEachWay) {
    QList<bool> loadingSeen;
    QObject::connect(&repo, &GatewayRepository::changed, [&] { loadingSeen << repo.cronLoading(); });
    EXPECT_TRUE(runTask(repo.loadCronJobs()));
    EXPECT_EQ(loadingSeen, (QList<bool>{true, false}));
    EXPECT_EQ(jobIds(), (QStringList{"j1", "j2"}));
    EXPECT_EQ(params("cron.list").value(0).dump(), R"({"includeDisabled":true})");

    gateway.methods["cron.runs"] = [](const Json& r) {
        // The bare 7 is not an object and is dropped, so three entries become two and the second
        // kept one is the error.
        return FakeGateway::ok(r, Json{{"entries", {{{"status", "ok"}}, 7, {{"status", "error"}}}}});
    };
    // The id is trimmed before sending, " j1 " becoming "j1", and a limit of 200 is added.
    EXPECT_TRUE(runTask(repo.loadCronRuns(" j1 ")));
    EXPECT_EQ(params("cron.runs").value(0).dump(), R"({"id":"j1","limit":200})");
    ASSERT_EQ(repo.cronRuns().size(), 2);
    EXPECT_EQ(repo.cronRuns()[1]["status"], "error");
    EXPECT_EQ(repo.cronError(), std::nullopt);
}

TEST_F(GatewayRepositoryCronTest, ListAnswerDropsWhatHasNoId) {
    // Ids are also read from an "items" array and a "jobId" key; the row with only a name and the
    // number 5 have no id and are left out.
    jobs = Json{{"items", {{{"jobId", "a"}}, {{"name", "x"}}, 5}}};
    EXPECT_TRUE(runTask(repo.loadCronJobs()));
    EXPECT_EQ(jobIds(), QStringList{"a"});
}

TEST_F(GatewayRepositoryCronTest, ArgumentChecksSendNothing) {
    const struct {
        const char* what;
        std::function<QCoro::Task<bool>()> call;
        QString error;
    } cases[] = {
        {"runs of a blank id", [&] { return repo.loadCronRuns("  "); },
         "Invalid argument (id): 任务 ID 不能为空"},
        {"empty add", [&] { return repo.addCronJob(Json::object()); },
         "Invalid argument (payload): 任务参数不能为空"},
        // The empty patch is named although the id is empty too.
        {"empty patch", [&] { return repo.updateCronJob("", Json::object()); },
         "Invalid argument (patch): 更新内容不能为空"},
        {"update of a blank id",
         [&] {
             // Whitespace counts as blank: a non-empty patch gets past the patch check, then " "
             // fails the id check.
             return repo.updateCronJob(" ", Json{{"name", "n"}});
         },
         "Invalid argument (id): 任务 ID 不能为空"},
        {"remove of a blank id", [&] { return repo.removeCronJob(""); },
         "Invalid argument (id): 任务 ID 不能为空"},
        {"run of a blank id", [&] { return repo.runCronJob("\t"); },
         "Invalid argument (id): 任务 ID 不能为空"},
    };
    // Every refused call returns false, sets cronError to the check's text and never raises the
    // busy flag.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(runTask(c.call()));
        EXPECT_EQ(repo.cronError(), c.error);
        EXPECT_FALSE(repo.cronLoading());
    }
    // None of the checked calls reached the gateway.
    for (const char* method : {"cron.runs", "cron.add", "cron.update", "cron.remove", "cron.run"})
        EXPECT_TRUE(gateway.requests(method).isEmpty()) << method;
}

TEST_F(GatewayRepositoryCronTest, AddAndUpdateReloadTheList) {
    const Json body = {{"name", "早报"}, {"schedule", {{"kind", "every"}, {"everyMs", 60000}}}};
    // The handler appends j3 to what cron.list answers, so seeing j3 in the list proves the add
    // reloaded it.
    gateway.methods["cron.add"] = [this](const Json& r) {
        jobs["jobs"].push_back({{"id", "j3"}});
        return FakeGateway::ok(r, addedJob("j3", r["params"]));
    };
    EXPECT_TRUE(runTask(repo.addCronJob(body)));
    EXPECT_EQ(params("cron.add").value(0).dump(), body.dump());
    EXPECT_EQ(jobIds(), (QStringList{"j1", "j2", "j3"}));

    const Json patch = {{"name", "新"}, {"enabled", false}};
    EXPECT_TRUE(runTask(repo.updateCronJob(" j3 ", patch)));
    EXPECT_EQ(params("cron.update").value(0).dump(), Json({{"id", "j3"}, {"patch", patch}}).dump());
    // Two list requests: one after the add and one after the update; connecting sent none.
    EXPECT_EQ(gateway.requests("cron.list").size(), 2);
}

TEST_F(GatewayRepositoryCronTest, RemoveDropsTheJobWithoutReloading) {
    ASSERT_TRUE(runTask(repo.loadCronJobs()));
    gateway.methods["cron.remove"] = [](const Json& r) {
        return FakeGateway::ok(r, Json{{"ok", true}, {"removed", true}});
    };
    EXPECT_TRUE(runTask(repo.removeCronJob(" j1 ")));
    EXPECT_EQ(params("cron.remove").value(0).dump(), R"({"id":"j1"})");
    EXPECT_EQ(jobIds(), QStringList{"j2"});
    // The single list request is the explicit load above, so removal updated the list locally.
    EXPECT_EQ(gateway.requests("cron.list").size(), 1);
}

TEST_F(GatewayRepositoryCronTest, RunIsForcedAndChangesNothingElse) {
    ASSERT_TRUE(runTask(repo.loadCronJobs()));
    EXPECT_TRUE(runTask(repo.runCronJob("j2")));
    // A run is always sent with mode "force" and neither reloads nor edits the job list.
    EXPECT_EQ(params("cron.run").value(0).dump(), R"({"id":"j2","mode":"force"})");
    EXPECT_EQ(gateway.requests("cron.list").size(), 1);
    EXPECT_EQ(jobIds(), (QStringList{"j1", "j2"}));
}

// The gateway's "cron" events: a run starting or ending shows on its job's card at once, and one that ended
// appears in the run history shown, without the user leaving and opening it again.
TEST_F(GatewayRepositoryCronTest, CardsAndTheShownHistoryFollowTheGatewaysCronEvents) {
    ASSERT_TRUE(runTask(repo.loadCronJobs()));
    Json runs = Json{{"entries", Json::array()}};
    gateway.methods["cron.runs"] = [&](const Json& r) { return FakeGateway::ok(r, runs); };
    ASSERT_TRUE(runTask(repo.loadCronRuns("j1")));
    EXPECT_TRUE(repo.cronRuns().isEmpty());
    // Sends one "cron" event whose job carries the given state in place of the default empty one.
    const auto event = [&](const char* jobId, const char* action, const Json& state) {
        gateway.sendEvent(QStringLiteral("cron"),
                          {{"jobId", jobId},
                           {"action", action},
                           {"job", addedJob(jobId, {{"name", "早报"}, {"state", state}})}});
    };

    // Added before any event, so only a refetch of cron.runs can make this entry appear in the
    // shown history.
    runs["entries"].push_back(
        {{"ts", 1797318087112}, {"jobId", "j1"}, {"action", "finished"}, {"status", "ok"}});
    event("j1", "started", {{"runningAtMs", 1797318085609}});
    event("j2", "finished", {{"lastRunAtMs", 1797318085609}, {"lastRunStatus", "error"}});
    // Waits on j2's card, the second job, then lingers so any refetch that must not happen has
    // time to show up.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return repo.cronJobs().value(1).lastRunStatus == QString("error"); }, 2000));
    QTest::qWait(50);
    // Another job's run, and a run that only started, leave the history shown alone.
    EXPECT_EQ(gateway.requests("cron.runs").size(), 1);
    EXPECT_TRUE(repo.cronRuns().isEmpty());
    // A started run alone sets no last status on j1's card.
    EXPECT_EQ(repo.cronJobs().value(0).lastRunStatus, std::nullopt);

    // j1 finishing refetches the history opened for j1 with the same params, updates the card and
    // leaves the list and busy flag as they were.
    event("j1", "finished", {{"lastRunAtMs", 1797318085609}, {"lastRunStatus", "ok"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo.cronRuns().size() == 1; }, 2000));
    EXPECT_EQ(repo.cronRuns()[0]["status"], "ok");
    EXPECT_EQ(params("cron.runs").value(1).dump(), R"({"id":"j1","limit":200})");
    EXPECT_EQ(repo.cronJobs().value(0).lastRunStatus, QString("ok"));
    EXPECT_TRUE(repo.cronJobs().value(0).lastRunAt);
    EXPECT_EQ(jobIds(), (QStringList{"j1", "j2"}));
    EXPECT_FALSE(repo.cronLoading());
    EXPECT_EQ(gateway.requests("cron.list").size(), 1);
}

TEST_F(GatewayRepositoryCronTest, ACallWhileAnotherRunsIsRefused) {
    std::optional<Json> heldList;
    // Returning nullopt leaves the list request unanswered, keeping the load busy until the test
    // answers it.
    gateway.methods["cron.list"] = [&](const Json& r) -> std::optional<Json> {
        heldList = r;
        return std::nullopt;
    };
    bool loadDone = false;
    bool loadOk = false;
    // The coroutine runs until it awaits the held request; the flags it writes stay in scope
    // because the test waits for loadDone before returning.
    [](GatewayRepository& r, bool& done, bool& ok) -> QCoro::Task<void> {
        ok = co_await r.loadCronJobs();
        done = true;
    }(repo, loadDone, loadOk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heldList.has_value(); }, 2000));
    EXPECT_TRUE(repo.cronLoading());

    // While busy, other calls return false without a request, a changed notification or an error
    // text.
    QSignalSpy changes(&repo, &GatewayRepository::changed);
    EXPECT_FALSE(runTask(repo.runCronJob("j1")));
    EXPECT_FALSE(runTask(repo.loadCronRuns("j1")));
    EXPECT_TRUE(gateway.requests("cron.run").isEmpty());
    EXPECT_TRUE(gateway.requests("cron.runs").isEmpty());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(repo.cronError(), std::nullopt);

    // Answering the held request lets the suspended load finish successfully.
    gateway.send(FakeGateway::ok(*heldList, jobs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loadDone; }, 2000));
    EXPECT_TRUE(loadOk);
    EXPECT_FALSE(repo.cronLoading());
}

TEST_F(GatewayRepositoryCronTest, AFailedLoadKeepsTheOldListAndTheNextClearsTheError) {
    ASSERT_TRUE(runTask(repo.loadCronJobs()));
    gateway.methods["cron.list"] = [](const Json& r) {
        return FakeGateway::error(r, "UNAVAILABLE", "cron store unavailable");
    };
    // The failed load sets cronError to the gateway's message and keeps the previously loaded
    // jobs.
    EXPECT_FALSE(runTask(repo.loadCronJobs()));
    EXPECT_EQ(repo.cronError(), QString("cron store unavailable"));
    EXPECT_EQ(jobIds(), (QStringList{"j1", "j2"}));

    // The sentinel tells "no busy edge seen" apart from an edge seen with the error already
    // cleared.
    std::optional<QString> errorAtStart = QStringLiteral("<not seen>");
    auto seen = QObject::connect(&repo, &GatewayRepository::changed, [&] {
        if (repo.cronLoading())
            errorAtStart = repo.cronError();
    });
    // This load fails too, since the handler still errors, but the error was cleared when it
    // began.
    EXPECT_FALSE(runTask(repo.loadCronJobs()));
    EXPECT_EQ(errorAtStart, std::nullopt);
    QObject::disconnect(seen);
}

TEST_F(GatewayRepositoryCronTest, AFailedReloadAfterAnAddFailsTheAdd) {
    // The add succeeds at the gateway but swaps in a failing cron.list, so the reload that follows
    // fails the add with the list's message and the add is not retried.
    gateway.methods["cron.add"] = [this](const Json& r) {
        gateway.methods["cron.list"] = [](const Json& l) {
            return FakeGateway::error(l, "UNAVAILABLE", "list down");
        };
        return FakeGateway::ok(r, addedJob("j3", r["params"]));
    };
    EXPECT_FALSE(runTask(repo.addCronJob(Json{{"name", "x"}})));
    EXPECT_EQ(repo.cronError(), QString("list down"));
    EXPECT_EQ(gateway.requests("cron.add").size(), 1);
}

// No session factory and no connect: the load fails with the not-configured text and never turns
// busy.
TEST(GatewayRepositoryCronOfflineTest, WithoutASessionEveryCallFailsWithItsText) {
    GatewayRepository repo;
    EXPECT_FALSE(runTask(repo.loadCronJobs()));
    EXPECT_EQ(repo.cronError(), QString("OpenClaw Gateway is not configured"));
    EXPECT_FALSE(repo.cronLoading());
}

TEST_F(GatewayRepositoryCronTest, ViewModelForwardsAndRenotifies) {
    CronViewModel viewModel(repo);
    QSignalSpy changes(&viewModel, &CronViewModel::changed);
    QSignalSpy loaded(&viewModel, &CronViewModel::loaded);
    viewModel.load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() == 1; }, 2000));
    EXPECT_TRUE(loaded.first().first().toBool());
    EXPECT_GE(changes.count(), 2); // the busy flag's two edges
    ASSERT_EQ(viewModel.jobs().size(), 2);
    const QVariantList cards = viewModel.jobCards();
    EXPECT_EQ(cards[0].toMap()["title"], "早报");
    EXPECT_EQ(cards[0].toMap()["job"].value<GatewayCronJob>().id, "j1");

    QSignalSpy ran(&viewModel, &CronViewModel::ran);
    // A blank id fails in the repository's check; ran carries the id as given and false, and
    // errorText mirrors cronError.
    viewModel.run(" ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.count() == 1; }, 2000));
    EXPECT_EQ(ran.first()[0].toString(), " ");
    EXPECT_FALSE(ran.first()[1].toBool());
    EXPECT_EQ(viewModel.errorText(), "Invalid argument (id): 任务 ID 不能为空");
}

TEST_F(GatewayRepositoryCronTest, EditorOffersTheListedModelsOnce) {
    // Rows a gateway would not list (fields missing, of the wrong type) are sent all the same.
    gateway.methods["models.list"] = [this](const Json& r) {
        // answerOutOfProtocol sends the malformed rows unchecked, so the editor's own filtering is
        // what is tested.
        return gateway.answerOutOfProtocol(FakeGateway::ok(
            r,
            Json{{"models",
                  {{{"id", " a "}}, {{"id", "默认"}}, {{"id", "a"}}, {{"id", 7}}, {{"name", "x"}}, "s"}}}));
    };
    CronViewModel viewModel(repo);
    runTask(viewModel.loadModelsAsync());
    CronEditViewModel form;
    form.setCron(&viewModel);
    // Traced: " a " trims to "a" and the later "a" is a duplicate, 7 becomes "7", the row without
    // an id and the bare "s" are dropped; "默认" comes first although " a " was listed before it.
    EXPECT_EQ(form.modelOptions(), (QStringList{"默认", "a", "7"}));
    // An unlisted model is trimmed and inserted after the first entry; setting a listed one like
    // "7" drops the extra entry without adding a duplicate.
    form.setModel(" b ");
    EXPECT_EQ(form.modelOptions(), (QStringList{"默认", "b", "a", "7"}));
    form.setModel("7");
    EXPECT_EQ(form.modelOptions(), (QStringList{"默认", "a", "7"}));
}

TEST(CronStatusToneTest, ColoursByMeaning) {
    const struct {
        QString word, tone;
    } cases[] = {{"ok", "success"},   {" SUCCESS ", "success"}, {"Failed", "danger"}, {"fail", "danger"},
                 {"error", "danger"}, {"skipped", "neutral"},   {"", "neutral"},      {"okay", "neutral"}};
    for (const auto& c : cases)
        EXPECT_EQ(cronStatusTone(c.word), c.tone) << c.word.toStdString();
}

} // namespace
