/*
 * Exercises CronEditViewModel, the form for creating or editing a scheduled job, with its clock
 * pinned to the fixture's now so defaults and countdowns are fixed. load() fills the form from a
 * GatewayCronJob in a QVariant, or from an empty value for a new job, and setters change single
 * fields. validate() sets per-field messages, and draft() yields a GatewayCronDraft whose
 * toAddPayload or toPatch gives the request body. The tests cover new-job defaults, how intervals
 * open and save, which stored schedules open as themselves, the summary line, validation and the
 * choice lists.
 */
#include "ui/view_model/CronEditViewModel.h"

#include "data/model/CronFormat.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The editor at a fixed local time: Friday 7 March 2025, 09:40:30.
class CronEditViewModelTest : public ::testing::Test {
protected:
    QDateTime now{QDate(2025, 3, 7), QTime(9, 40, 30)};
    CronEditViewModel form;

    void SetUp() override {
        // The clock reads now at each call, so a test that assigns now and loads again sees the
        // new time.
        form.setClock([this] { return now; });
        // Loading an empty value gives the new-job state that the first test checks.
        form.load({});
    }

    static QVariant job(const Json& json) { return QVariant::fromValue(fromJson<GatewayCronJob>(json)); }
    // Formats the instant as UTC with milliseconds and a trailing Z, the shape expected in the
    // body for a single run.
    static QString utcText(const QDateTime& local) {
        return local.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
    }
};

TEST_F(CronEditViewModelTest, ANewJobRunsOnceAtTheNextFullHour) {
    EXPECT_FALSE(form.editing());
    EXPECT_EQ(form.repeatKind(), "单次");
    EXPECT_TRUE(form.enabled());
    EXPECT_EQ(form.model(), "默认");
    EXPECT_EQ(form.intervalValue(), "30");
    EXPECT_EQ(form.intervalUnit(), "分");
    EXPECT_EQ(form.cronExpr(), "0 9 * * *");
    EXPECT_EQ(form.timeZone(), "Asia/Shanghai");
    const QDateTime tenOClock(QDate(2025, 3, 7), QTime(10, 0));
    // From 09:40:30 the next full hour is 10:00 the same day.
    EXPECT_EQ(form.singleRunAt(), tenOClock);
    EXPECT_EQ(form.runTimeText(), "2025/03/07 10:00");

    form.setName(" 早报 ");
    form.setPrompt(" 总结 ");
    // The form keeps the padded name and prompt as typed; the body below carries them trimmed.
    ASSERT_TRUE(form.validate());
    const Json body = form.draft().toAddPayload();
    EXPECT_EQ(body.dump(), Json({{"name", "早报"},
                                 {"schedule", {{"kind", "at"}, {"at", toStd(utcText(tenOClock))}}},
                                 {"sessionTarget", "isolated"},
                                 {"wakeMode", "now"},
                                 {"payload", {{"kind", "agentTurn"}, {"message", "总结"}}},
                                 {"delivery", {{"mode", "none"}}},
                                 {"enabled", true}})
                               .dump());
    // UTC with milliseconds and "Z".
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:00:00\.000Z$)")
                    .match(QString::fromStdString(body["schedule"]["at"].get<std::string>()))
                    .hasMatch());

    // At 23:59:59 on 31 December the next full hour falls in the next year, so the date rolls over
    // as well as the hour.
    now = QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59));
    form.load({});
    EXPECT_EQ(form.runTimeText(), "2026/01/01 00:00");
}

TEST_F(CronEditViewModelTest, AnIntervalOpensInItsLargestExactUnit) {
    // 90,000 ms is not a whole minute, so it opens as 90 seconds; 5,400,000 ms is 90 whole minutes
    // but 1.5 hours, so minutes; 1,500 ms opens as 1 second; zero, negative and absent fall back
    // to the 30-minute default.
    const struct {
        Json everyMs; // null: absent
        QString value, unit;
    } cases[] = {
        {90'000, "90", "秒"}, {5'400'000, "90", "分"}, {7'200'000, "2", "时"}, {259'200'000, "3", "天"},
        {1'500, "1", "秒"},   {0, "30", "分"},         {-60'000, "30", "分"},  {nullptr, "30", "分"},
    };
    for (const auto& c : cases) {
        Json schedule = {{"kind", "every"}};
        if (!c.everyMs.is_null())
            schedule["everyMs"] = c.everyMs;
        SCOPED_TRACE(schedule.dump());
        form.load(job({{"id", "j"}, {"schedule", schedule}}));
        EXPECT_EQ(form.repeatKind(), "间隔");
        EXPECT_EQ(form.intervalValue(), c.value);
        EXPECT_EQ(form.intervalUnit(), c.unit);
    }
}

TEST_F(CronEditViewModelTest, AnIntervalIsSavedInMilliseconds) {
    form.setName("n");
    form.setPrompt("p");
    form.setRepeatKind("间隔");
    // Saved value is number times unit: 30 × 60,000 = 1,800,000; the padded 5 is trimmed; text
    // that is not a whole number but not blank counts as 1, so abc hours is 3,600,000 and 1.5
    // minutes is 60,000.
    const struct {
        QString value, unit;
        qint64 everyMs;
    } cases[] = {
        {"30", "分", 1'800'000},  {" 5 ", "秒", 5'000},
        {"2", "天", 172'800'000}, {"abc", "时", 3'600'000}, // not a number, yet not blank: one unit
        {"1.5", "分", 60'000},
    };
    for (const auto& c : cases) {
        form.setIntervalValue(c.value);
        form.setIntervalUnit(c.unit);
        EXPECT_TRUE(form.validate());
        EXPECT_EQ(form.draft().schedule, (GatewayCronSchedule{.kind = "every", .everyMs = c.everyMs}))
            << c.value.toStdString();
    }
    // Only blank input fails, and it sets the interval message.
    form.setIntervalValue(" ");
    EXPECT_FALSE(form.validate());
    EXPECT_EQ(form.intervalError(), "请输入间隔");
}

TEST_F(CronEditViewModelTest, EditingOpensTheJobsScheduleAndKeepsItsPayload) {
    form.load(
        job({{"id", "j1"},
             {"name", " 早报 "},
             {"enabled", false},
             {"description", "每日"},
             {"agentId", "ops"},
             {"schedule", {{"kind", "cron"}, {"expr", "0 8 * * 1"}, {"tz", ""}}},
             {"payload", {{"kind", "systemEvent"}, {"text", "提醒"}, {"model", "fake/m"}, {"extra", 1}}}}));
    // A loaded job with an id switches the form to editing.
    EXPECT_TRUE(form.editing());
    EXPECT_EQ(form.jobId(), "j1");
    EXPECT_EQ(form.name(), " 早报 ");
    EXPECT_EQ(form.prompt(), "提醒");
    EXPECT_EQ(form.model(), "fake/m");
    EXPECT_FALSE(form.enabled());
    EXPECT_EQ(form.repeatKind(), "Cron");
    EXPECT_EQ(form.cronExpr(), "0 8 * * 1");
    EXPECT_EQ(form.timeZone(), "Asia/Shanghai"); // an empty zone keeps the default, and is sent so
    // A cron job's run-time field still shows the default next full hour.
    EXPECT_EQ(form.runTimeText(), "2025/03/07 10:00");

    // Picking the default model removes the model key from the payload, while unknown keys such as
    // extra survive.
    form.setModel("默认");
    const Json patch = form.draft().toPatch();
    EXPECT_EQ(patch.dump(),
              Json({{"name", "早报"},
                    {"schedule", {{"kind", "cron"}, {"expr", "0 8 * * 1"}, {"tz", "Asia/Shanghai"}}},
                    {"payload", {{"kind", "systemEvent"}, {"text", "提醒"}, {"extra", 1}}},
                    {"enabled", false}})
                  .dump());
    // Description and agent id ride on the draft but stay out of the patch above.
    EXPECT_EQ(form.draft().description, QString("每日"));
    EXPECT_EQ(form.draft().agentId, QString("ops"));
}

TEST_F(CronEditViewModelTest, OnlyAnIsoAtOpensAsItself) {
    const struct {
        Json schedule;
        QString runTime;
    } cases[] = {
        {{{"kind", "at"}, {"at", toStd(utcText(QDateTime(QDate(2026, 1, 2), QTime(3, 4))))}},
         "2026/01/02 03:04"},
        {{{"kind", "at"}, {"at", 1767322800000}}, "2025/03/07 10:00"}, // milliseconds: the next full hour
        {{{"kind", "at"}, {"at", "soon"}}, "2025/03/07 10:00"},
        {{{"kind", "weekly"}, {"expr", "x"}}, "2025/03/07 10:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schedule.dump());
        form.load(job({{"id", "j"}, {"schedule", c.schedule}}));
        EXPECT_EQ(form.repeatKind(), "单次");
        EXPECT_EQ(form.runTimeText(), c.runTime);
        EXPECT_EQ(form.draft().schedule.kind, "at");
    }
}

TEST_F(CronEditViewModelTest, SummaryFollowsTheInputsAndCountsDownToTheNextRun) {
    form.setRepeatKind("间隔");
    form.setIntervalValue("90");
    form.setIntervalUnit("秒");
    // The interval summary joins Every with the typed value and unit.
    EXPECT_EQ(form.summary(), "Every 90秒");
    form.setRepeatKind("Cron");
    form.setCronExpr("  ");
    EXPECT_EQ(form.summary(), ""); // nothing to show
    form.setRepeatKind("间隔");
    EXPECT_EQ(form.intervalValue(), "90"); // switching kinds keeps what was typed

    // The countdown floors to the largest whole unit: 59,999 ms is 59 seconds, 3,600,000 ms is 1
    // hour, 176,400,000 ms (49 hours) is 2 days; a time already past reads as about to run.
    const struct {
        qint64 aheadMs;
        QString text;
    } cases[] = {
        {-1'000, "即将运行"},    {0, "0秒后"},           {59'999, "59秒后"},       {60'000, "1分钟后"},
        {3'599'999, "59分钟后"}, {3'600'000, "1小时后"}, {86'399'999, "23小时后"}, {86'400'000, "1天后"},
        {176'400'000, "2天后"},
    };
    for (const auto& c : cases) {
        const QDateTime next = now.addMSecs(c.aheadMs);
        // everyMs 60000 gives the "Every 1分钟" prefix, and nextRunAtMs supplies the countdown.
        form.load(job({{"id", "j"},
                       {"schedule", {{"kind", "every"}, {"everyMs", 60000}}},
                       {"nextRunAtMs", next.toMSecsSinceEpoch()}}));
        EXPECT_TRUE(form.hasNextRun());
        EXPECT_EQ(form.summary(), "Every 1分钟 · 下次 " + c.text) << c.aheadMs;
    }
}

TEST_F(CronEditViewModelTest, ChecksOnlyTheFieldsOnScreen) {
    // A new form has a blank name and prompt; its default run time lies ahead, so there is no
    // run-time message.
    EXPECT_FALSE(form.validate());
    EXPECT_EQ(form.nameError(), "请输入名称");
    EXPECT_EQ(form.promptError(), "请输入提示词");
    EXPECT_EQ(form.runTimeError(), "");
    form.setName("n");
    EXPECT_EQ(form.nameError(), ""); // typing clears the message
    form.setPrompt("p");
    form.setCronExpr("");
    EXPECT_TRUE(form.validate()); // the empty expression is not on screen
    form.setRepeatKind("Cron");
    // After switching to Cron the expression becomes a checked field.
    EXPECT_FALSE(form.validate());
    EXPECT_EQ(form.cronExprError(), "请输入表达式");
}

TEST_F(CronEditViewModelTest, ChoiceFieldsPutAnUnknownCurrentTextFirst) {
    EXPECT_EQ(form.unitOptions(), (QStringList{"秒", "分", "时", "天"}));
    // 周 is not one of the four units, so it is put before them.
    form.setIntervalUnit("周");
    EXPECT_EQ(form.unitOptions(), (QStringList{"周", "秒", "分", "时", "天"}));
    form.setTimeZone("Europe/Paris");
    EXPECT_EQ(form.timeZoneOptions(),
              (QStringList{"Europe/Paris", "Asia/Shanghai", "UTC", "Asia/Tokyo", "America/New_York"}));
    EXPECT_EQ(form.modelOptions(), QStringList{"默认"});
    // The custom model is trimmed and listed after the default entry.
    form.setModel(" fake/x ");
    EXPECT_EQ(form.modelOptions(), (QStringList{"默认", "fake/x"}));
}

TEST_F(CronEditViewModelTest, APickedRunTimeHasNoSeconds) {
    // The picker takes year, month, day, hour and minute, and the seconds are zero.
    form.setSingleRunAt(2030, 2, 28, 7, 5);
    EXPECT_EQ(form.singleRunAt(), QDateTime(QDate(2030, 2, 28), QTime(7, 5)));
    EXPECT_EQ(form.runTimeText(), "2030/02/28 07:05");
    EXPECT_EQ(form.summary(), "2030/02/28 07:05");
    form.setSingleRunAt(2030, 2, 30, 7, 5); // no such day: nothing changes
    EXPECT_EQ(form.runTimeText(), "2030/02/28 07:05");
}

} // namespace
