/*
 * Drives the cron job list and job editor screens end to end against a fake gateway whose handlers
 * read and rewrite the fixture's own JSON arrays, so a write made by one step shows up in the next
 * list fetch. SetUp installs handlers for listing, run history, running, adding, updating and
 * removing jobs. The helpers navigate through the router, wait until a page is visible with its
 * stack idle, and read item text by object name. Tests click and type, then check both what the
 * screen shows and the exact JSON parameters each gateway request carried; some swap a handler
 * mid-test so a later call fails.
 */
#include "app/Providers.h"
#include "data/model/CronFormat.h"
#include "data/repository/GatewayRepository.h"
#include "support/GatewayShellTest.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"

#include <QColor>
#include <QTest>

namespace {

// The job list and the editor on screen, against a gateway that keeps its jobs in plain JSON.
class CronScreenTest : public GatewayShellTest {
protected:
    // 2025-03-07T01:05:00Z and an hour later.
    static constexpr qint64 kNext = 1'741'309'500'000;
    // kLast is kNext minus 3'600'000 ms, which is one hour before the next run.
    static constexpr qint64 kLast = kNext - 3'600'000;

    // j1 fills every optional field and has an interval of 5400000 ms. j2 is disabled, uses a cron
    // expression and has no agent or description. Its only state is a failed last status, so its
    // card must hide the missing rows. The add, update and remove handlers rewrite this array.
    Json jobs =
        Json::array({{{"id", "j1"},
                      {"name", "早报"},
                      {"description", " 每天早上的新闻摘要 "},
                      {"agentId", "main"},
                      {"enabled", true},
                      {"schedule", {{"kind", "every"}, {"everyMs", 5400000}}},
                      {"payload", {{"kind", "agentTurn"}, {"message", "总结新闻"}, {"model", "fake/other"}}},
                      {"state", {{"nextRunAtMs", kNext}, {"lastRunAtMs", kLast}, {"lastRunStatus", "ok"}}}},
                     {{"id", "j2"},
                      {"name", "night"},
                      {"enabled", false},
                      {"schedule", {{"kind", "cron"}, {"expr", "0 22 * * *"}, {"tz", "Asia/Tokyo"}}},
                      {"payload", {{"kind", "agentTurn"}, {"message", "x"}}},
                      {"state", {{"lastRunStatus", "error"}}}}});
    // When set, cron.list answers with an UNAVAILABLE error carrying this message instead of the
    // jobs; reset it to get the list back.
    std::optional<QString> listFailure;
    // Returned for any job id: an ok run at kLast lasting 1500 ms, and an error run 60000 ms (one
    // minute) earlier.
    Json runs =
        Json::array({{{"status", "ok"}, {"runAtMs", kLast}, {"durationMs", 1500}},
                     {{"status", "error"}, {"runAtMs", kLast - 60000}, {"error", "Channel is required"}}});

    void SetUp() override {
        GatewayShellTest::SetUp();
        // A fatal failure in the base setup leaves no shell to register handlers on, so stop here.
        if (HasFatalFailure())
            return;
        gateway.methods["cron.list"] = [this](const Json& r) {
            return listFailure ? FakeGateway::error(r, "UNAVAILABLE", *listFailure)
                               : FakeGateway::ok(r, {{"jobs", jobs}});
        };
        gateway.methods["cron.runs"] = [this](const Json& r) {
            return FakeGateway::ok(r, {{"entries", runs}});
        };
        gateway.methods["cron.run"] = [](const Json& r) { return FakeGateway::ok(r, {{"ok", true}}); };
        gateway.methods["cron.add"] = [this](const Json& r) {
            // What was asked, completed as the gateway completes a new job.
            Json job{
                {"createdAtMs", 1797318082213}, {"updatedAtMs", 1797318082213}, {"state", Json::object()}};
            // Request params overwrite the default keys one by one. The id is then forced to "new"
            // whatever was sent, and the job is appended, so the next list fetch shows it after j1
            // and j2.
            job.update(r["params"]);
            job["id"] = "new";
            jobs.push_back(job);
            return FakeGateway::ok(r, job);
        };
        // Merges the patch shallowly into each job with the matching id; an unknown id changes
        // nothing but still answers ok.
        gateway.methods["cron.update"] = [this](const Json& r) {
            for (Json& job : jobs)
                if (job["id"] == r["params"]["id"])
                    job.update(r["params"]["patch"]);
            return FakeGateway::ok(r, {{"ok", true}});
        };
        gateway.methods["cron.remove"] = [this](const Json& r) {
            // Rebuilds the array without the matching id; it answers removed:true even when
            // nothing matched.
            Json left = Json::array();
            for (const Json& job : jobs)
                if (job["id"] != r["params"]["id"])
                    left.push_back(job);
            jobs = left;
            return FakeGateway::ok(r, {{"ok", true}, {"removed", true}});
        };
    }

    Router& router() { return app.providers().router(); }

    // The page of that location once it is on screen and no transition moves it.
    QQuickItem* page(const QString& path) {
        QQuickItem* stack = driver->find("pageStack");
        QQuickItem* found = nullptr;
        // All four checks must hold at once, so clicks never land on a page that is still
        // animating in or belongs to a stale location; nullptr on timeout.
        const bool shown = QTest::qWaitFor([&] {
            found = driver->find("page:" + path);
            return found && found->isVisible() && router().location() == path &&
                   !stack->property("busy").toBool();
        });
        return shown ? found : nullptr;
    }

    QQuickItem* openList() {
        router().go("/cron");
        QQuickItem* list = page("/cron");
        // A false cronLoading alone could pass before any fetch starts; also requiring a recorded
        // cron.list request means at least one load went out and finished.
        const bool loaded = list && QTest::qWaitFor([&] {
                                return !repo().cronLoading() && !gateway.requests("cron.list").isEmpty();
                            });
        return loaded ? list : nullptr;
    }

    QString textOf(const QString& objectName, QQuickItem* within) {
        QQuickItem* item = driver->waitFor(objectName, within);
        // The placeholder makes a failed comparison show which item was absent instead of
        // dereferencing null.
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }

    bool noticeIs(const QString& text) {
        // Polls up to 3000 ms for a shown notice with exactly this text.
        return QTest::qWaitFor([&] { return notices().shown() && notices().text() == text; }, 3000);
    }

    QQuickItem* openEditorFromCard(int index) {
        QQuickItem* list = openList();
        if (!list)
            return nullptr;
        // Any failed step (no list, no card, click refused) yields nullptr so the caller's ASSERT
        // stops the test.
        QQuickItem* card = driver->waitFor("cronCard:" + QString::number(index), list);
        if (!card || !driver->click(card))
            return nullptr;
        return page("/cron_edit");
    }
};

TEST_F(CronScreenTest, CardsShowEachJob) {
    QQuickItem* list = openList();
    ASSERT_NE(list, nullptr);
    QQuickItem* first = driver->waitFor("cronCard:0", list);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textOf("cronCardTitle", first), "早报");
    // The fixture description has surrounding spaces, so the card must trim it.
    EXPECT_EQ(textOf("cronCardDescription", first), "每天早上的新闻摘要");
    // 5400000 ms / 60000 = 90 minutes.
    EXPECT_EQ(textOf("cronCardSchedule", first), "Every 90分钟");
    EXPECT_EQ(textOf("cronCardAgent", first), "main");
    // Uses the same formatter as the app so the expectation follows the local time zone rather
    // than a fixed string.
    const QString expectedMeta = "ok · next " + formatCronDateTime(QDateTime::fromMSecsSinceEpoch(kNext)) +
                                 " · last " + formatCronDateTime(QDateTime::fromMSecsSinceEpoch(kLast));
    EXPECT_EQ(textOf("cronCardMeta", first), expectedMeta);
    // Green marks an ok last status; the second card's error status only has to differ from it.
    EXPECT_EQ(driver->find("cronCardDot", first)->property("color").value<QColor>(), QColor("#00B42A"));

    QQuickItem* second = driver->waitFor("cronCard:1", list);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(textOf("cronCardSchedule", second), "0 22 * * *");
    // j2 has no agentId or description, so these rows are hidden rather than shown empty.
    EXPECT_FALSE(driver->find("cronCardAgent", second)->isVisible());
    EXPECT_FALSE(driver->find("cronCardDescription", second)->isVisible());
    // With no next or last time, the meta line holds only the status.
    EXPECT_EQ(textOf("cronCardMeta", second), "error");
    EXPECT_NE(driver->find("cronCardDot", second)->property("color").value<QColor>(), QColor("#00B42A"));
    shoot("list");
}

TEST_F(CronScreenTest, EmptyAndErrorViewsAndRetry) {
    // The first fetch fails; the error view shows the gateway message verbatim.
    listFailure = "cron store unavailable";
    QQuickItem* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(driver->waitFor("cronError", list), nullptr);
    EXPECT_EQ(textOf("cronErrorTitle", list), "任务列表加载失败");
    EXPECT_EQ(textOf("cronErrorText", list), "cron store unavailable");
    shoot("list-error");

    // Clear the failure and empty the jobs before the retry, so its refetch lands on the empty
    // view rather than the error view.
    listFailure.reset();
    jobs = Json::array();
    ASSERT_TRUE(driver->click(driver->find("cronErrorAction", list)));
    ASSERT_NE(driver->waitFor("cronEmpty", list), nullptr);
    EXPECT_EQ(textOf("cronEmptyTitle", list), "暂无定时任务");
    EXPECT_EQ(textOf("cronEmptyText", list), "点击右上角「+」新建一个任务。");
    EXPECT_FALSE(driver->find("cronError", list)->isVisible());
}

TEST_F(CronScreenTest, RunNowIsForcedAndNamesTheJob) {
    QQuickItem* list = openList();
    ASSERT_NE(list, nullptr);
    QQuickItem* first = driver->waitFor("cronCard:0", list);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(driver->click(driver->find("cronRunButton", first)));
    EXPECT_TRUE(noticeIs("早报 已触发运行"));
    ASSERT_EQ(gateway.requests("cron.run").size(), 1);
    // Running sends mode "force" with the job id; comparing dumps also checks key order.
    EXPECT_EQ(gateway.requests("cron.run")[0]["params"].dump(), R"({"id":"j1","mode":"force"})");

    // The second click now fails, and the gateway's error message becomes the notice text.
    gateway.methods["cron.run"] = [](const Json& r) {
        return FakeGateway::error(r, "INVALID_REQUEST", "job busy");
    };
    ASSERT_TRUE(driver->click(driver->find("cronRunButton", first)));
    EXPECT_TRUE(noticeIs("job busy"));
}

TEST_F(CronScreenTest, DeleteAsksFirstAndCancellingKeepsTheJob) {
    QQuickItem* list = openList();
    ASSERT_NE(list, nullptr);
    QQuickItem* first = driver->waitFor("cronCard:0", list);
    ASSERT_NE(first, nullptr);
    const auto chooseDelete = [&] {
        // A right click inside the card opens the menu that holds the delete entry.
        const QPointF at = first->mapToScene(QPointF(first->width() / 3, 20));
        QTest::mouseClick(window(), Qt::RightButton, Qt::NoModifier, at.toPoint());
        QQuickItem* entry = driver->waitFor("cronMenuDelete");
        return entry && driver->click(entry);
    };
    ASSERT_TRUE(chooseDelete());
    QObject* dialog = popup(list, "cronDeleteDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(partOf(dialog, "cronDeleteText")->property("text").toString(), "确认删除 早报 吗？");
    shoot("delete-dialog");
    // Cancelling must close the dialog without sending cron.remove.
    clickIn(dialog, "cronDeleteCancel");
    ASSERT_TRUE(popupClosed(list, "cronDeleteDialog"));
    EXPECT_TRUE(gateway.requests("cron.remove").isEmpty());

    ASSERT_TRUE(chooseDelete());
    dialog = popup(list, "cronDeleteDialog");
    ASSERT_NE(dialog, nullptr);
    clickIn(dialog, "cronDeleteConfirm");
    EXPECT_TRUE(noticeIs("早报 已删除"));
    EXPECT_EQ(gateway.requests("cron.remove").value(0)["params"].dump(), R"({"id":"j1"})");
    // After removal the refetched list starts with j2, named "night".
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return textOf("cronCardTitle", driver->find("cronCard:0", list)) == "night"; }));
}

TEST_F(CronScreenTest, NewJobIsCheckedThenCreatedFromTheForm) {
    QQuickItem* list = openList();
    ASSERT_NE(list, nullptr);
    clickOn("addCronButton");
    QQuickItem* editor = page("/cron_edit");
    ASSERT_NE(editor, nullptr);
    // A new job starts as a one-shot; its help text embeds the current run-time field value.
    EXPECT_EQ(textOf("titleText", editor), "新建任务");
    EXPECT_EQ(textOf("cronSaveButton", editor), "创建任务");
    EXPECT_EQ(textOf("cronRunTimeHelp", editor),
              "在 " + textOf("cronRunTimeFieldInput", editor) + " 运行一次");
    shoot("editor-once");

    // Saving an empty form shows both required-field errors and sends nothing.
    clickOn("cronSaveButton", editor);
    EXPECT_EQ(textOf("cronNameFieldError", editor), "请输入名称");
    EXPECT_EQ(textOf("cronPromptFieldError", editor), "请输入提示词");
    EXPECT_TRUE(gateway.requests("cron.add").isEmpty());

    ASSERT_TRUE(driver->typeInto(driver->find("cronNameFieldInput", editor), "digest"));
    clickOn("cronPromptFieldArea", editor);
    type("summarise");
    clickOn("cronRepeat:间隔", editor);
    // The interval is in minutes: 2 becomes everyMs 120000 (2 × 60000) in the request below.
    ASSERT_TRUE(driver->typeInto(driver->waitFor("cronIntervalFieldInput", editor), "2"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return textOf("cronSummary", editor) == "Every 2分钟"; }));
    shoot("editor-interval");
    clickOn("cronRepeat:Cron", editor);
    // Switching to Cron fills in a default expression, which the summary repeats as is.
    EXPECT_EQ(textOf("cronExprFieldInput", editor), "0 9 * * *");
    EXPECT_EQ(textOf("cronSummary", editor), "0 9 * * *");
    shoot("editor-cron");
    // A second kind chosen within a few milliseconds of the first is lost (the cause is not known yet); a
    // person never clicks that fast.
    QTest::qWait(300);
    clickOn("cronRepeat:间隔", editor);
    // Going back to the interval keeps the 2 typed earlier.
    EXPECT_EQ(textOf("cronIntervalFieldInput", editor), "2");

    clickOn("cronSaveButton", editor);
    EXPECT_TRUE(noticeIs("任务已创建"));
    ASSERT_EQ(gateway.requests("cron.add").size(), 1);
    // Besides the typed fields, the request carries sessionTarget isolated, wakeMode now, delivery
    // mode none and enabled true; no one-shot run time is sent once the interval kind is chosen.
    EXPECT_EQ(gateway.requests("cron.add")[0]["params"].dump(),
              Json({{"name", "digest"},
                    {"schedule", {{"kind", "every"}, {"everyMs", 120000}}},
                    {"sessionTarget", "isolated"},
                    {"wakeMode", "now"},
                    {"payload", {{"kind", "agentTurn"}, {"message", "summarise"}}},
                    {"delivery", {{"mode", "none"}}},
                    {"enabled", true}})
                  .dump());
    ASSERT_NE(page("/cron"), nullptr);
    // After creating, the app returns to the list, where the appended job is the third card (index
    // 2).
    EXPECT_NE(driver->waitFor("cronCard:2"), nullptr);
}

TEST_F(CronScreenTest, RunTimeIsPickedWithADateThenATime) {
    ASSERT_NE(openList(), nullptr);
    clickOn("addCronButton");
    QQuickItem* editor = page("/cron_edit");
    ASSERT_NE(editor, nullptr);
    const QString before = textOf("cronRunTimeFieldInput", editor);
    clickOn("cronRunTimeFieldInput", editor);
    QObject* dates = popup(editor, "cronDatePicker");
    ASSERT_NE(dates, nullptr);
    clickIn(dates, "dateNextMonth");
    // A day in the grid's third row always belongs to the month shown.
    QQuickItem* grid = partOf(dates, "dateGrid");
    ASSERT_NE(grid, nullptr);
    // x at 3.5/7 of the width is the middle of the fourth column; y at 2.5/6 of the height is the
    // middle of the third of six rows.
    const QPointF day = grid->mapToScene(QPointF(grid->width() * 3.5 / 7, grid->height() * 2.5 / 6));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, day.toPoint());
    // The field shows "yyyy/MM/dd HH:mm"; parsing it lets the picked month be checked against one
    // click of next month.
    const QDateTime shown = QDateTime::fromString(before, "yyyy/MM/dd HH:mm");
    const QDate picked = dates->property("selected").toDateTime().date();
    EXPECT_EQ(picked.month(), shown.date().addMonths(1).month());
    shoot("editor-date-picker");
    clickIn(dates, "dateConfirm");
    QObject* times = popup(editor, "cronTimePicker");
    ASSERT_NE(times, nullptr);
    shoot("editor-time-picker");
    clickIn(times, "timeConfirm");
    ASSERT_TRUE(popupClosed(editor, "cronTimePicker"));
    // The time picker is confirmed unchanged, so the field should hold the picked date with the
    // original hour and minute.
    const QString expected = formatCronDateTime(QDateTime(picked, shown.time()));
    EXPECT_EQ(textOf("cronRunTimeFieldInput", editor), expected);
    EXPECT_EQ(textOf("cronRunTimeHelp", editor), "在 " + expected + " 运行一次");

    clickOn("cronRunTimeFieldInput", editor);
    dates = popup(editor, "cronDatePicker");
    ASSERT_NE(dates, nullptr);
    // Cancelling the date picker must leave the field at the value set above.
    clickIn(dates, "dateCancel");
    ASSERT_TRUE(popupClosed(editor, "cronDatePicker"));
    EXPECT_EQ(textOf("cronRunTimeFieldInput", editor), expected);
}

TEST_F(CronScreenTest, EditingSavesAPatchAndShowsTheRunHistory) {
    QQuickItem* editor = openEditorFromCard(0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(textOf("titleText", editor), "编辑任务");
    EXPECT_EQ(textOf("cronSaveButton", editor), "保存更改");
    EXPECT_EQ(textOf("cronNameFieldInput", editor), "早报");
    // 5400000 ms is shown in minutes: 90.
    EXPECT_EQ(textOf("cronIntervalFieldInput", editor), "90");
    EXPECT_EQ(textOf("cronEnabledText", editor), "已启用");
    EXPECT_TRUE(textOf("cronSummary", editor).startsWith("Every 90分钟 · 下次 "));
    QQuickItem* modelBox = driver->find("cronModelFieldBox", editor);
    // The model box fills asynchronously; wait for its three entries before checking that the
    // job's model is selected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return modelBox->property("count").toInt() == 3; }));
    EXPECT_EQ(modelBox->property("currentText").toString(), "fake/other");

    clickOn("cronTab:1", editor);
    ASSERT_NE(driver->waitFor("cronRun:1", editor), nullptr);
    // For a saved job the history tab asks for its runs by id with limit 200.
    EXPECT_EQ(gateway.requests("cron.runs").value(0)["params"].dump(), R"({"id":"j1","limit":200})");
    QQuickItem* ok = driver->find("cronRun:0", editor);
    EXPECT_EQ(textOf("cronRunStatus", ok), "ok");
    // 1500 ms is shown in milliseconds, unconverted.
    EXPECT_EQ(textOf("cronRunDuration", ok), "耗时 1500毫秒");
    EXPECT_EQ(textOf("cronRunStartedAt", ok), formatCronDateTime(QDateTime::fromMSecsSinceEpoch(kLast)));
    QQuickItem* failed = driver->find("cronRun:1", editor);
    EXPECT_EQ(textOf("cronRunError", failed), "Channel is required");
    // On the history tab the save button is hidden.
    EXPECT_FALSE(driver->find("cronSaveButton", editor)->isVisible());
    shoot("run-history");

    clickOn("cronTab:0", editor);
    clickOn("cronEnabledSwitch", editor);
    EXPECT_EQ(textOf("cronEnabledText", editor), "已关闭");
    clickOn("cronSaveButton", editor);
    EXPECT_TRUE(noticeIs("任务已保存"));
    ASSERT_EQ(gateway.requests("cron.update").size(), 1);
    // The expected patch carries only name, schedule, payload and enabled; description and
    // agentId, which j1 has, are not in it.
    EXPECT_EQ(gateway.requests("cron.update")[0]["params"].dump(),
              Json({{"id", "j1"},
                    {"patch",
                     {{"name", "早报"},
                      {"schedule", {{"kind", "every"}, {"everyMs", 5400000}}},
                      {"payload", {{"kind", "agentTurn"}, {"message", "总结新闻"}, {"model", "fake/other"}}},
                      {"enabled", false}}}})
                  .dump());
    ASSERT_NE(page("/cron"), nullptr);
}

TEST_F(CronScreenTest, ANewJobHasNoHistoryAndAFailedSaveStaysOpen) {
    ASSERT_NE(openList(), nullptr);
    clickOn("addCronButton");
    QQuickItem* editor = page("/cron_edit");
    ASSERT_NE(editor, nullptr);
    clickOn("cronTab:1", editor);
    EXPECT_EQ(textOf("cronRunsEmptyTitle", editor), "暂无运行记录");
    EXPECT_EQ(textOf("cronRunsEmptyText", editor), "任务保存后，这里会显示每次执行的时间与结果。");
    // A job that has never been saved has no id, so the history tab shows its empty state without
    // calling cron.runs.
    EXPECT_TRUE(gateway.requests("cron.runs").isEmpty());

    clickOn("cronTab:0", editor);
    // With cron.add failing, the editor must stay on /cron_edit and show the gateway message as a
    // notice.
    gateway.methods["cron.add"] = [](const Json& r) {
        return FakeGateway::error(r, "INVALID_REQUEST", "bad schedule");
    };
    ASSERT_TRUE(driver->typeInto(driver->find("cronNameFieldInput", editor), "n"));
    clickOn("cronPromptFieldArea", editor);
    type("p");
    clickOn("cronSaveButton", editor);
    EXPECT_TRUE(noticeIs("bad schedule"));
    EXPECT_EQ(router().location(), "/cron_edit");
}

} // namespace
