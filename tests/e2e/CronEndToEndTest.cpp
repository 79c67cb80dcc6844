/*
 * Takes one cron job through create, list, run, edit and delete against a real gateway.
 * CronEditViewModel acts as the form and CronViewModel as the list, and both sit on one connected
 * GatewayRepository. SetUp connects the repository before binding the form to the list with
 * setCron, and TearDown disconnects it. Each step checks the list the view model holds once the
 * awaited task has returned.
 */
#include "data/model/GatewayCronRun.h"
#include "data/repository/GatewayRepository.h"
#include "support/E2eGateway.h"
#include "support/RunTask.h"
#include "support/TempDeviceIdentity.h"
#include "ui/view_model/CronEditViewModel.h"
#include "ui/view_model/CronViewModel.h"

#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// A job's whole life through the view models, against the real gateway and its fake model.
class CronEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString();
        runTask(repo.connect(GatewayConnectConfig::fromServer(ServerConfig{.id = "e2e",
                                                                           .name = "e2e",
                                                                           .host = "127.0.0.1",
                                                                           .port = gateway.url().port(),
                                                                           .token = gateway.token()})));
        ASSERT_TRUE(repo.connected()) << repo.statusMessageText().toStdString();
        form.setCron(&cron);
    }
    void TearDown() override { runTask(repo.disconnect()); }

    // A linear search of the view model's current list that returns the first job with this name,
    // or nullopt, so the test relies on its names being unique.
    std::optional<GatewayCronJob> jobNamed(const QString& name) const {
        for (const GatewayCronJob& job : cron.jobs())
            if (job.name == name)
                return job;
        return std::nullopt;
    }

    E2eGateway gateway;
    TempDeviceIdentity identity;
    GatewayRepository repo{identity.provider()};
    CronViewModel cron{repo};
    CronEditViewModel form;
};

TEST_F(CronEndToEndTest, CreateListRunEditAndDeleteAJob) {
    // Eight characters of a fresh UUID keep this job's name apart from jobs that earlier runs left
    // on the same gateway.
    const QString name = "e2e-" + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    form.load({});
    form.setName(name);
    form.setPrompt(QStringLiteral("你好，请回复"));
    form.setRepeatKind(QStringLiteral("间隔"));
    form.setIntervalValue(QStringLiteral("1"));
    form.setIntervalUnit(QStringLiteral("天"));
    ASSERT_TRUE(runTask(form.saveAsync())) << cron.errorText().toStdString();

    // Listed with its next run a day from now.
    std::optional<GatewayCronJob> job = jobNamed(name);
    ASSERT_TRUE(job) << "the new job is not listed";
    EXPECT_TRUE(job->isEnabled());
    // An interval of 1 with unit 天 is one day, 1 × 86,400,000 ms.
    EXPECT_EQ(job->schedule->everyMs, 86'400'000);
    EXPECT_EQ(job->prompt(), QString("你好，请回复"));
    ASSERT_TRUE(job->nextRunAt);
    const qint64 ahead = QDateTime::currentDateTime().msecsTo(*job->nextRunAt);
    // The next run falls no more than two minutes short of a full day from now, which leaves room
    // for the time between the save and this check.
    EXPECT_GT(ahead, 86'400'000 - 120'000);
    EXPECT_LE(ahead, 86'400'000);

    // Run now, with the history opened at once: the run shows there, and its outcome on the job's card, once
    // it has ended, with nothing asked again.
    ASSERT_TRUE(runTask(cron.runAsync(job->id))) << cron.errorText().toStdString();
    ASSERT_TRUE(runTask(cron.loadRunsAsync(job->id))) << cron.errorText().toStdString();
    std::optional<GatewayCronRun> run;
    // Polls for up to two minutes until the first listed run carries a status. A first entry with
    // no status yet is passed over and the wait goes on.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!cron.runs().isEmpty())
                if (GatewayCronRun entry = fromJson<GatewayCronRun>(cron.runs().first()); entry.status)
                    run = entry;
            return run.has_value();
        },
        120'000))
        << "the history did not follow the run: " << cron.runs().size() << " entries "
        << cron.errorText().toStdString();
    // The job's outcome is read from the list as it stands, with no loadAsync call after the run.
    ASSERT_TRUE(jobNamed(name));
    EXPECT_EQ(jobNamed(name)->lastRunStatus, QString("ok"));
    EXPECT_TRUE(jobNamed(name)->lastRunAt);
    EXPECT_EQ(run->status, QString("ok")) << run->error.value_or(QString()).toStdString();
    EXPECT_TRUE(run->startedAt);
    EXPECT_TRUE(run->durationMs);

    // Edit: renamed, every two days, switched off; what the gateway added to the payload stays.
    const Json payloadBefore = job->payload;
    // Loading the saved job fills the form back from its schedule, so everyMs 86,400,000 reads as
    // interval "1" with unit "天".
    form.load(QVariant::fromValue(*job));
    EXPECT_EQ(form.repeatKind(), "间隔");
    EXPECT_EQ(form.intervalValue(), "1");
    EXPECT_EQ(form.intervalUnit(), "天");
    form.setName(name + "-2");
    form.setIntervalValue(QStringLiteral("2"));
    form.setEnabled(false);
    ASSERT_TRUE(runTask(form.saveAsync())) << cron.errorText().toStdString();
    ASSERT_FALSE(jobNamed(name));
    job = jobNamed(name + "-2");
    ASSERT_TRUE(job);
    EXPECT_FALSE(job->isEnabled());
    // Two days is 2 × 86,400,000 = 172,800,000 ms.
    EXPECT_EQ(job->schedule->everyMs, 2 * 86'400'000LL);
    // Every key the payload held before the edit must keep its value. Keys that appear only after
    // the edit are not checked.
    for (const auto& [key, value] : payloadBefore.items())
        EXPECT_EQ(job->payload.value(key, Json()), value) << key;

    // Delete: gone at once, and still gone when listed again.
    ASSERT_TRUE(runTask(cron.removeAsync(job->id))) << cron.errorText().toStdString();
    // The job is checked twice: first in the local list straight after removal, then again after
    // loadAsync has listed the jobs anew.
    EXPECT_FALSE(jobNamed(name + "-2"));
    ASSERT_TRUE(runTask(cron.loadAsync()));
    EXPECT_FALSE(jobNamed(name + "-2"));
}

} // namespace
