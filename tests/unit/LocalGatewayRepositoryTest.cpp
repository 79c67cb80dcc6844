/*
 * Tests LocalGatewayRepository against a scripted gateway service, an installer that does nothing,
 * a real ServerRepository on temporary storage and a fake clock. The checks cover detecting an
 * install, polling after a start with waits measured on the fake clock, judging a non-zero start
 * exit code by whether the port answers, and adding or refreshing the local gateway's entry in the
 * server list. Every test reads the shared `gateway` fields, so each sets the ones it relies on.
 */
#include "data/repository/LocalGatewayRepository.h"

#include "data/repository/ServerRepository.h"
#include "data/service/LocalGatewayService.h"
#include "data/service/OpenClawInstallerService.h"
#include "support/FakePlatform.h"
#include "support/RunTask.h"
#include "support/TempStorage.h"

#include <gtest/gtest.h>

namespace {

// The gateway process as the repository sees it: an exit code for the start, a port that answers from the
// n-th probe on, credentials as configured.
class ScriptedGatewayService : public LocalGatewayService {
public:
    // `installed` answers the install check, and `startCode` is what `startGateway` returns.
    bool installed = true;
    int startCode = 0;
    // The probe number from which the status is running on 18789. For example, 2 gives stopped on
    // probe 1 and running from probe 2 on.
    int answersFromProbe = 1; // 0: never
    // Counts every status query, so tests can check that probing was skipped.
    int probes = 0;
    LocalGatewayCredentials credentials{.token = QStringLiteral("tok")};

    QCoro::Task<bool> isOpenClawInstalled() override { co_return installed; }
    QCoro::Task<LocalGatewayServiceStatus> queryGatewayStatus() override {
        ++probes;
        if (answersFromProbe > 0 && probes >= answersFromProbe)
            co_return LocalGatewayServiceStatus::running(18789);
        co_return LocalGatewayServiceStatus::stopped();
    }
    QCoro::Task<int> startGateway(OpenClawLog) override { co_return startCode; }
    QCoro::Task<LocalGatewayCredentials> readGatewayCredentials() override { co_return credentials; }
};

// Every install step succeeds with an empty result.
class NoInstaller : public OpenClawInstallerService {
public:
    QCoro::Task<QString> ensureNode(OpenClawLog) override { co_return QString(); }
    QCoro::Task<int> installOpenClaw(QString, OpenClawLog) override { co_return 0; }
    QCoro::Task<std::optional<QString>> verifyInstall() override { co_return std::nullopt; }
};

class LocalGatewayRepositoryTest : public ::testing::Test {
protected:
    TempStorage storage;
    ServerRepository servers{*storage};
    ScriptedGatewayService gateway;
    NoInstaller installer;
    FakeClock clock;
    // Declared after everything it refers to, so those members are built before it.
    LocalGatewayRepository repository{installer, servers, gateway, clock};
    const OpenClawLog ignore = [](const QString&) {};
};

// When the gateway is not installed, the port is never queried, and the status kept by the
// repository matches what detection returned.
TEST_F(LocalGatewayRepositoryTest, NotInstalledIsReportedWithoutProbingThePort) {
    gateway.installed = false;
    const Result<LocalGatewayStatus> result = runTask(repository.detectLocal());
    ASSERT_TRUE(result.isOk());
    EXPECT_EQ(result.value(), LocalGatewayStatus::notInstalled());
    EXPECT_EQ(gateway.probes, 0);
    EXPECT_EQ(repository.status(), LocalGatewayStatus::notInstalled());
}

// The fake clock advances by the repository's waits. When the second probe answers, 8000 ms pass;
// when no probe ever answers, the wait stops at the 120000 ms cap and the gateway still counts as
// installed. Probes and clock are reset per case because the fixture is shared.
TEST_F(LocalGatewayRepositoryTest, StartWaitPollsEveryFourSecondsForAtMostTwoMinutes) {
    const struct {
        int answersFromProbe;
        bool running;
        std::chrono::milliseconds waited;
    } cases[] = {{2, true, std::chrono::milliseconds(8000)}, {0, false, std::chrono::milliseconds(120000)}};
    for (const auto& c : cases) {
        gateway.probes = 0;
        gateway.answersFromProbe = c.answersFromProbe;
        clock.time = std::chrono::milliseconds(0);
        const Result<LocalGatewayStatus> result = runTask(repository.startGateway(ignore));
        ASSERT_TRUE(result.isOk()) << result.errorText().toStdString();
        EXPECT_EQ(result.value().gatewayRunning, c.running);
        EXPECT_TRUE(result.value().installed);
        EXPECT_EQ(clock.time, c.waited);
        EXPECT_EQ(repository.status(), result.value());
    }
}

// Exit code 1 with a port that answers is a success with the loopback address. Once nothing
// answers, the same code becomes an error naming the code.
TEST_F(LocalGatewayRepositoryTest, AFailedStartCountsOnlyWhenNothingListens) {
    gateway.startCode = 1;
    gateway.answersFromProbe = 1;
    const Result<LocalGatewayStatus> running = runTask(repository.startGateway(ignore));
    ASSERT_TRUE(running.isOk());
    EXPECT_EQ(running.value().address, QStringLiteral("127.0.0.1:18789"));

    gateway.answersFromProbe = 0;
    const Result<LocalGatewayStatus> failed = runTask(repository.startGateway(ignore));
    ASSERT_TRUE(failed.isError());
    EXPECT_EQ(failed.errorText(), QStringLiteral("Exception: OpenClaw 网关启动失败（exit code 1）"));
}

TEST_F(LocalGatewayRepositoryTest, AnExistingLoopbackEntryIsRefreshedNotDuplicated) {
    ServerConfig old{.id = "old",
                     .name = "mine",
                     .host = "127.0.0.1",
                     .port = 18789,
                     .token = "stale",
                     .isDefault = false,
                     .operatorScopes = {"operator.read"}};
    ServerConfig other{.id = "other", .name = "lan", .host = "10.0.0.2", .port = 18789, .isDefault = true};
    servers.addServer(other);
    servers.addServer(old);
    servers.setDefault("other");

    const auto result = runTask(repository.ensureLocalServerAdded());
    ASSERT_TRUE(result.isOk());
    ASSERT_TRUE(result.value().has_value());
    EXPECT_EQ(result.value()->id, "old");
    EXPECT_EQ(result.value()->name, QStringLiteral("本机网关"));
    EXPECT_EQ(result.value()->token, "tok");
    EXPECT_EQ(result.value()->operatorScopes, QStringList{"operator.read"});
    EXPECT_EQ(servers.servers().size(), 2);
    EXPECT_EQ(servers.selectedServer()->id, "old");
    EXPECT_EQ(servers.defaultServer()->id, "old");
}

TEST_F(LocalGatewayRepositoryTest,
       ALocalhostEntryIsNotTheLocalGatewayAndPasswordOnlyConfigsSavePasswordMode) {
    servers.addServer({.id = "lh", .name = "localhost", .host = "localhost", .port = 18789});
    gateway.credentials = {.password = QStringLiteral("pw")};
    const auto result = runTask(repository.ensureLocalServerAdded());
    ASSERT_TRUE(result.isOk());
    ASSERT_TRUE(result.value().has_value());
    EXPECT_NE(result.value()->id, "lh");
    EXPECT_EQ(result.value()->host, "127.0.0.1");
    EXPECT_EQ(result.value()->authMode, "password");
    EXPECT_EQ(result.value()->token, "");
    EXPECT_EQ(result.value()->password, "pw");
    EXPECT_EQ(servers.servers().size(), 2);
    EXPECT_EQ(servers.selectedServer()->id, result.value()->id);
}

// With no probe answering, nothing is returned and the list stays empty.
TEST_F(LocalGatewayRepositoryTest, NothingIsSavedWhileTheGatewayIsDown) {
    gateway.answersFromProbe = 0;
    const auto result = runTask(repository.ensureLocalServerAdded());
    ASSERT_TRUE(result.isOk());
    EXPECT_FALSE(result.value().has_value());
    EXPECT_TRUE(servers.servers().isEmpty());
}

} // namespace
