/*
 * Covers the gateway cron data types and formatting helpers. It reads schedules, jobs, job lists,
 * runs and run lists from loosely shaped JSON through fromJson, and writes schedules back through
 * toJson. It also checks the interval and date-time texts, and the bodies a GatewayCronDraft
 * builds for adding or patching a job. Most tests are tables that pair input JSON with the
 * expected value, each case pinning one alias, type coercion or fallback. Times are compared in
 * local time, built with the two helpers below.
 */
#include "data/model/CronFormat.h"
#include "data/model/GatewayCronDraft.h"
#include "data/model/GatewayCronJob.h"
#include "data/model/GatewayCronList.h"
#include "data/model/GatewayCronRun.h"
#include "data/model/GatewayCronRuns.h"

#include <gtest/gtest.h>

namespace {

// Local wall-clock time with zero seconds, as the date formatter is expected to show it.
QDateTime local(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

// Turns epoch milliseconds into local time, so expectations match parsed times whatever the
// machine's zone.
QDateTime fromMillis(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

TEST(CronFormatTest, HumanIntervalTakesTheLargestExactUnit) {
    // Picks the largest unit that divides evenly: 86,400,000 ms is 1 day; 5,400,000 ms is 90
    // minutes, since 1.5 hours is not whole; 61,000 ms stays 61 seconds; 1,500 ms falls to
    // milliseconds; zero and negative read as 0 seconds.
    const struct {
        qint64 ms;
        QString text;
    } cases[] = {
        {86'400'000, "1天"}, {172'800'000, "2天"}, {5'400'000, "90分钟"}, {3'600'000, "1小时"},
        {90'000, "90秒"},    {61'000, "61秒"},     {1'500, "1500毫秒"},   {1'001, "1001毫秒"},
        {0, "0秒"},          {-5, "0秒"},          {60'000, "1分钟"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(humanCronInterval(c.ms), c.text) << c.ms;
}

TEST(CronFormatTest, DateTimeIsCompactWithTwoDigitFields) {
    EXPECT_EQ(formatCronDateTime(local(2025, 3, 7, 9, 5)), "2025/03/07 09:05");
    EXPECT_EQ(formatCronDateTime(local(2025, 12, 31, 23, 59)), "2025/12/31 23:59");
    // Seconds are dropped and the year is not padded, so year 812 prints three digits.
    EXPECT_EQ(formatCronDateTime(QDateTime(QDate(812, 1, 2), QTime(0, 0, 45))), "812/01/02 00:00");
}

TEST(CronScheduleTest, ReadsAlternativeKeysAndCoercesTypes) {
    // Reading accepts type for kind, every for everyMs, cron or expression for expr, and timezone
    // for tz; a numeric string or a fractional number becomes whole milliseconds, so 5400000.7
    // reads as 5,400,000.
    const struct {
        Json json;
        GatewayCronSchedule schedule;
        QString label;
        Json written;
    } cases[] = {
        {{{"type", "every"}, {"every", "60000"}},
         {.kind = "every", .everyMs = 60'000},
         "Every 1分钟",
         {{"kind", "every"}, {"everyMs", 60000}}},
        {{{"kind", "every"}}, {.kind = "every"}, "Every", {{"kind", "every"}}},
        {{{"kind", "every"}, {"everyMs", 5400000.7}},
         {.kind = "every", .everyMs = 5'400'000},
         "Every 90分钟",
         {{"kind", "every"}, {"everyMs", 5400000}}},
        {{{"kind", "cron"}, {"cron", " 0 9 * * * "}, {"timezone", "Asia/Tokyo"}},
         {.kind = "cron", .expr = "0 9 * * *", .tz = "Asia/Tokyo"},
         "0 9 * * *",
         {{"kind", "cron"}, {"expr", "0 9 * * *"}, {"tz", "Asia/Tokyo"}}},
        {{{"kind", "weekly"}, {"expression", "0 9 * * 1"}},
         {.kind = "weekly", .expr = "0 9 * * 1"},
         "0 9 * * 1",
         {{"kind", "cron"}, {"expr", "0 9 * * 1"}}},
        {{{"kind", "weekly"}}, {.kind = "weekly"}, "", {{"kind", "cron"}}},
        {Json::object(), {}, "", {{"kind", "cron"}}},
        {{{"kind", "at"}, {"at", "not a time"}},
         {.kind = "at", .at = "not a time"},
         "not a time",
         {{"kind", "at"}, {"at", "not a time"}}},
        {{{"kind", "at"}}, {.kind = "at"}, "", {{"kind", "at"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.dump());
        const GatewayCronSchedule s = fromJson<GatewayCronSchedule>(c.json);
        EXPECT_EQ(s, c.schedule);
        EXPECT_EQ(s.label(), c.label);
        // Writing turns an unknown or missing kind into cron and keeps the expression, while at
        // keeps its raw text even when it does not parse.
        EXPECT_EQ(toJson(s).dump(), c.written.dump());
    }
}

TEST(CronScheduleTest, AtLabelIsTheLocalTime) {
    // The ISO text and the millisecond number in the two calls below name the same instant, so
    // both labels must equal this local time.
    const QDateTime at = fromMillis(1'741'309'500'000);
    EXPECT_EQ(fromJson<GatewayCronSchedule>(Json{{"kind", "at"}, {"at", "2025-03-07T01:05:00.000Z"}}).label(),
              formatCronDateTime(at));
    EXPECT_EQ(fromJson<GatewayCronSchedule>(Json{{"kind", "at"}, {"at", 1741309500000}}).label(),
              formatCronDateTime(at));
}

TEST(CronJobTest, DropsJobsWithoutIdAndKeepsTheGatewaysOrder) {
    // Only objects with a usable id survive: jobId or key stand in for id, the key is trimmed, a
    // number becomes its text, and a blank id, a null id without key and a non-object entry are
    // dropped.
    const Json answer = {{"items",
                          {{{"jobId", "a"}},
                           {{"name", "x"}},
                           5,
                           {{"id", "   "}},
                           {{"id", nullptr}, {"key", " k "}},
                           {{"id", 42}}}}};
    QStringList ids;
    for (const GatewayCronJob& job : fromJson<GatewayCronList>(answer).jobs)
        ids << job.id;
    EXPECT_EQ(ids, (QStringList{"a", "k", "42"}));
    // A jobs value that is not an array gives no jobs; a null jobs falls through to entries.
    EXPECT_TRUE(fromJson<GatewayCronList>(Json{{"jobs", "none"}}).jobs.isEmpty());
    EXPECT_EQ(fromJson<GatewayCronList>(Json{{"jobs", nullptr}, {"entries", {{{"id", "e"}}}}}).jobs.size(),
              1);
}

TEST(CronJobTest, EnabledFormsAndTheStatusFallback) {
    // Booleans, numbers (nonzero is true) and the words true or false in any case are read; other
    // text such as yes reads as unset, and only then does a status of exactly disabled turn the
    // job off.
    const struct {
        Json enabled; // null: absent
        Json status;
        std::optional<bool> read;
        bool isEnabled;
    } cases[] = {
        {"yes", nullptr, std::nullopt, true},
        {"yes", "disabled", std::nullopt, false},
        {"yes", "paused", std::nullopt, true},
        {nullptr, "Disabled", std::nullopt, true}, // the word is compared exactly
        {0, "active", false, false},
        {2, "disabled", true, true},
        {"TRUE", nullptr, true, true},
        {"false", nullptr, false, false},
        {false, nullptr, false, false},
    };
    for (const auto& c : cases) {
        Json json = {{"id", "j"}};
        // Absent keys are left out rather than written as null.
        if (!c.enabled.is_null())
            json["enabled"] = c.enabled;
        if (!c.status.is_null())
            json["status"] = c.status;
        SCOPED_TRACE(json.dump());
        const GatewayCronJob job = fromJson<GatewayCronJob>(json);
        EXPECT_EQ(job.enabled, c.read);
        EXPECT_EQ(job.isEnabled(), c.isEnabled);
    }
}

TEST(CronJobTest, RunTimesPreferTheNestedState) {
    // Millisecond keys take numbers or numeric strings, and ISO keys take Z or an offset; state
    // values win over top-level ones, and a state that is not an object is skipped; 5000.9
    // truncates to 5000, and text that does not parse leaves the time unset.
    const struct {
        Json json;
        std::optional<QDateTime> next, last;
    } cases[] = {
        {{{"nextRunAtMs", "1741309500000"}}, fromMillis(1'741'309'500'000), std::nullopt},
        {{{"nextRunAt", "2025-03-07T01:05:00Z"}, {"lastRunAt", "2025-03-07T09:05:00+08:00"}},
         fromMillis(1'741'309'500'000),
         fromMillis(1'741'309'500'000)},
        {{{"nextRunAtMs", 1},
          {"state", {{"nextRunAtMs", 2000}, {"lastRunAtMs", 3000}}},
          {"lastRunAtMs", 4000}},
         fromMillis(2000),
         fromMillis(3000)},
        // A millisecond key of either place comes before any ISO key.
        {{{"nextRunAtMs", 1000}, {"state", {{"nextRunAt", "2025-03-07T01:05:00Z"}}}},
         fromMillis(1000),
         std::nullopt},
        {{{"state", "not an object"}, {"nextRunAtMs", 5000.9}}, fromMillis(5000), std::nullopt},
        {{{"nextRunAt", "tomorrow"}, {"lastRunAtMs", "  "}}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        Json json = c.json;
        json["id"] = "j";
        SCOPED_TRACE(json.dump());
        const GatewayCronJob job = fromJson<GatewayCronJob>(json);
        EXPECT_EQ(job.nextRunAt, c.next);
        EXPECT_EQ(job.lastRunAt, c.last);
    }
    // The status nested in state also wins over the top-level one.
    const GatewayCronJob job = fromJson<GatewayCronJob>(
        Json{{"id", "j"}, {"lastRunStatus", "error"}, {"state", {{"lastRunStatus", "ok"}}}});
    EXPECT_EQ(job.lastRunStatus, QString("ok"));
}

TEST(CronJobTest, FieldsAndDerivedMembers) {
    // Uses the aliases title and agent, and scheduleKind alone as the schedule's kind.
    const GatewayCronJob job = fromJson<GatewayCronJob>(Json{
        {"id", " j1 "},
        {"title", " 早报 "},
        {"agent", "main"},
        {"description", "  "},
        {"scheduleKind", "every"},
        {"payload", {{"kind", "agentTurn"}, {"text", "旧"}, {"model", " fake/m "}, {"toolsAllow", {"*"}}}}});
    EXPECT_EQ(job.id, "j1");
    // name keeps its spaces, while title() trims them and, as the bare job shows, falls back to
    // the id when the name is blank.
    EXPECT_EQ(job.name, QString(" 早报 "));
    EXPECT_EQ(job.title(), "早报");
    EXPECT_EQ(job.agentId, QString("main"));
    // A blank description reads as unset.
    EXPECT_EQ(job.description, std::nullopt);
    EXPECT_EQ(job.schedule, GatewayCronSchedule{.kind = "every"});
    EXPECT_EQ(job.payloadKind(), QString("agentTurn"));
    // model() and prompt() come from the payload: the model trimmed, and the prompt taken from its
    // text key here.
    EXPECT_EQ(job.model(), QString("fake/m"));
    EXPECT_EQ(job.prompt(), QString("旧"));

    const GatewayCronJob bare = fromJson<GatewayCronJob>(Json{{"id", "b"}, {"name", " "}, {"payload", "x"}});
    EXPECT_EQ(bare.title(), "b");
    // A payload that is not an object becomes an empty object, and a missing schedule stays unset.
    EXPECT_EQ(bare.payload, Json::object());
    EXPECT_EQ(bare.schedule, std::nullopt);
}

TEST(CronRunTest, ReadsStatusTimeDurationAndError) {
    // Status comes from status, then state.status, then lastRunStatus; the start from runAtMs,
    // startedAtMs before ts, or an ISO ts; a duration may be a numeric string inside state; the
    // error is trimmed from errorMessage or reason.
    const struct {
        Json json;
        GatewayCronRun run;
    } cases[] = {
        {{{"status", "ok"}, {"runAtMs", 1741309500000}, {"durationMs", 1500}},
         {.status = "ok", .startedAt = fromMillis(1'741'309'500'000), .durationMs = 1500}},
        {{{"state", {{"status", "error"}, {"durationMs", "20"}}},
          {"ts", "2025-03-07T01:05:00Z"},
          {"errorMessage", " Channel is required "}},
         {.status = "error",
          .startedAt = fromMillis(1'741'309'500'000),
          .durationMs = 20,
          .error = "Channel is required"}},
        {{{"lastRunStatus", "failed"}, {"startedAtMs", 1000}, {"ts", 2000}, {"reason", "boom"}},
         {.status = "failed", .startedAt = fromMillis(1000), .error = "boom"}},
        {{{"status", nullptr}, {"state", {{"status", "skipped"}}}}, {.status = "skipped"}},
        {Json::object(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.dump());
        EXPECT_EQ(fromJson<GatewayCronRun>(c.json), c.run);
    }
}

TEST(CronRunTest, RunListKeepsObjectEntriesInOrder) {
    // Entries 3 and "x" are not objects and are dropped, leaving two runs in their original order.
    const Json answer = {{"entries", {{{"status", "ok"}}, 3, "x", {{"status", "error"}}}}};
    const QList<Json> runs = fromJson<GatewayCronRuns>(answer).runs;
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0]["status"], "ok");
    EXPECT_EQ(runs[1]["status"], "error");
    // runs is read in place of entries, and an entries object rather than an array gives no runs.
    EXPECT_EQ(fromJson<GatewayCronRuns>(Json{{"runs", {{{"a", 1}}}}}).runs.size(), 1);
    EXPECT_TRUE(fromJson<GatewayCronRuns>(Json{{"entries", Json::object()}}).runs.isEmpty());
}

TEST(CronDraftTest, NewJobAddBody) {
    const GatewayCronDraft draft{.name = "早报",
                                 .prompt = "总结新闻",
                                 .schedule = {.kind = "every", .everyMs = 3'600'000},
                                 .enabled = false,
                                 .model = " fake/fake-model "};
    // A new agent turn runs isolated, wakes now and delivers nowhere; the prompt goes under
    // message and the model is sent trimmed.
    EXPECT_EQ(
        draft.toAddPayload().dump(),
        Json({{"name", "早报"},
              {"schedule", {{"kind", "every"}, {"everyMs", 3600000}}},
              {"sessionTarget", "isolated"},
              {"wakeMode", "now"},
              {"payload", {{"kind", "agentTurn"}, {"message", "总结新闻"}, {"model", "fake/fake-model"}}},
              {"delivery", {{"mode", "none"}}},
              {"enabled", false}})
            .dump());
}

TEST(CronDraftTest, EditedJobKeepsItsPayloadKeys) {
    const Json base = {{"kind", "systemEvent"}, {"text", "old"}, {"model", "m1"}, {"extra", 1}};
    // Choosing 默认 as model removes the model key; description and agent id stay out of the patch,
    // and enabled defaults to true.
    GatewayCronDraft draft{.name = "n",
                           .prompt = "new",
                           .schedule = {.kind = "cron", .expr = "0 9 * * *", .tz = "UTC"},
                           .model = "默认",
                           .description = "d",
                           .agentId = "ops",
                           .basePayload = base};
    // The kind comes from the payload itself when the job named none.
    EXPECT_EQ(draft.toPatch().dump(),
              Json({{"name", "n"},
                    {"schedule", {{"kind", "cron"}, {"expr", "0 9 * * *"}, {"tz", "UTC"}}},
                    {"payload", {{"kind", "systemEvent"}, {"text", "new"}, {"extra", 1}}},
                    {"enabled", true}})
                  .dump());
    const Json add = draft.toAddPayload(); // no payloadKind: an agent turn, whatever the base said
    EXPECT_EQ(add["sessionTarget"], "isolated");
    // The base's extra key is kept, its text and model are gone, and the prompt goes under
    // message.
    EXPECT_EQ(add["payload"].dump(), Json({{"kind", "agentTurn"}, {"extra", 1}, {"message", "new"}}).dump());
    EXPECT_EQ(add["description"], "d");
    EXPECT_EQ(add["agentId"], "ops");

    draft.payloadKind = "systemEvent";
    draft.basePayload = {{"kind", "agentTurn"}, {"message", "old"}};
    draft.description = "";
    // A system event targets the main session and takes the prompt under text, dropping the base's
    // message.
    EXPECT_EQ(draft.toAddPayload()["sessionTarget"], "main");
    EXPECT_EQ(draft.toAddPayload()["payload"].dump(),
              Json({{"kind", "systemEvent"}, {"text", "new"}}).dump());
    // An empty description is left out of the add body.
    EXPECT_FALSE(draft.toAddPayload().contains("description"));
}

} // namespace
