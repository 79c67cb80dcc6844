/*
 * Tests the Windows local gateway service over scripted environment variables, files, processes
 * and port probes. The fixture sets the profile and app-data variables and places the CLI script
 * under app data's npm folder. Every CLI call therefore runs as cmd.exe /d /s /c with the script
 * and its arguments, and cmd() builds that exact list. A start runs install, then restart, logs
 * progress, and reports the first console line that matches a failure pattern. Credentials come
 * from the JSON config file, or from the CLI when that file is missing.
 */
#include "data/service/impl/WindowsLocalGatewayService.h"

#include "data/service/impl/WindowsOpenClawEnvironment.h"
#include "support/FakeFileSystem.h"
#include "support/FakePlatform.h"
#include "support/FakeProcessRunner.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

namespace {

class WindowsLocalGatewayServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        system.set("USERPROFILE", "C:\\U");
        system.set("APPDATA", "C:\\U\\AD");
        files.addFile(openclaw);
    }
    // This must match the command line the service builds, or the scripted answers would not be
    // found.
    QStringList cmd(QStringList arguments) { return QStringList{"/d", "/s", "/c", openclaw} + arguments; }

    const QString openclaw = QStringLiteral("C:\\U\\AD\\npm\\openclaw.cmd");
    const QString config = QStringLiteral("C:\\U\\.openclaw\\openclaw.json");
    FakeSystemEnvironment system;
    FakeFileSystem files;
    FakeProcessRunner processes;
    FakePortProbe ports;
    WindowsOpenClawEnvironment environment{system, files, processes};
    // service shares files and processes with environment, so each scripted answer serves both.
    WindowsLocalGatewayService service{environment, files, processes, ports, OpenClawSettings{}};
    QStringList lines;
    // Every log line is collected, so tests can check the first and the last.
    const OpenClawLog log = [this](const QString& line) { lines << line; };
};

TEST_F(WindowsLocalGatewayServiceTest, TheFirstConsoleFailureLineIsReported) {
    // Install succeeds. Restart exits 1, and its output has blank lines and a ready line that are
    // skipped. The EADDRINUSE line is the first match and is reported trimmed, even though a later
    // line matches too.
    processes.on("cmd.exe", cmd({"gateway", "install"}), {.exitCode = 0});
    processes.on(
        "cmd.exe", cmd({"gateway", "restart"}),
        {.exitCode = 1,
         .standardOutput =
             "\n   \nGATEWAY READY\n  Error: listen EADDRINUSE: address already in use 127.0.0.1:18789  \n"
             "multiple gateway processes are listening\n"});
    EXPECT_EQ(runTask(service.startGateway(log)), 1);
    EXPECT_EQ(processes.commandLines(), QStringList({"cmd.exe " + cmd({"gateway", "install"}).join(' '),
                                                     "cmd.exe " + cmd({"gateway", "restart"}).join(' ')}));
    EXPECT_EQ(lines.first(), QStringLiteral("正在启动 OpenClaw 网关..."));
    EXPECT_EQ(
        lines.last(),
        QStringLiteral("网关启动失败：Error: listen EADDRINUSE: address already in use 127.0.0.1:18789"));
    EXPECT_TRUE(files.files.contains(config))
        << "the configuration asks for a LAN gateway with a token first";
}

TEST_F(WindowsLocalGatewayServiceTest, AFailedInstallStopsTheStartWithoutARestart) {
    // A failing install ends the start with exit code 1 and restart never runs. "boom" matches no
    // pattern, so the generic message is logged.
    processes.on("cmd.exe", cmd({"gateway", "install"}), {.exitCode = 1, .standardError = "boom\n"});
    EXPECT_EQ(runTask(service.startGateway(log)), 1);
    EXPECT_EQ(processes.commands.size(), 1);
    EXPECT_EQ(lines.last(), QStringLiteral("网关启动失败（exit code 1），CLI 输出中未识别到具体原因"));
}

TEST_F(WindowsLocalGatewayServiceTest, ConsoleFailurePatterns) {
    // The lower-case "eaddrinuse" case shows that patterns match without regard to case.
    const std::pair<const char*, bool> cases[] = {
        {"refusing to report the gateway ready", true},
        {"Gateway restart timed out after 60s", true},
        {"No verified gateway process is listening", true},
        {"pid 7 is not a verified gateway process", true},
        {"port already listening on 18789", true},
        {"eaddrinuse", true},
        {"gateway ready", false},
        {"all good", false},
    };
    for (const auto& [line, failure] : cases) {
        // Each line gets a fresh service, so a failure kept from an earlier line cannot carry
        // over.
        WindowsLocalGatewayService fresh{environment, files, processes, ports, OpenClawSettings{}};
        fresh._classifyGatewayStartupLine(QString::fromLatin1(line));
        EXPECT_EQ(fresh.lastStartupFailure().has_value(), failure) << line;
    }
}

TEST_F(WindowsLocalGatewayServiceTest, CredentialsAreReadFromAuthThenGateway) {
    // Auth values take precedence over gateway ones, and a token is trimmed. A non-string token
    // (42) counts as absent without falling back, while null falls back to the gateway token. The
    // mode is password only when a password is found without a token.
    const struct {
        const char* config;
        std::optional<QString> token;
        std::optional<QString> password;
        const char* mode;
    } cases[] = {
        {R"({"gateway":{"auth":{"token":" t1 "}}})", "t1", std::nullopt, "token"},
        {R"({"gateway":{"token":"t2","password":"p2"}})", "t2", "p2", "token"},
        {R"({"gateway":{"auth":{"token":42,"password":"pw"},"token":"ignored"}})", std::nullopt, "pw",
         "password"},
        {R"({"gateway":{"auth":{"token":null},"token":"t3"}})", "t3", std::nullopt, "token"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        files.addFile(config, c.config);
        const LocalGatewayCredentials credentials = runTask(service.readGatewayCredentials());
        EXPECT_EQ(credentials.token, c.token);
        EXPECT_EQ(credentials.password, c.password);
        EXPECT_EQ(credentials.authMode(), QLatin1String(c.mode));
    }
    // A config with neither a token nor a password fails rather than returning empty credentials.
    files.addFile(config, R"({"gateway":{"auth":{"mode":"token"}}})");
    EXPECT_EQ(failureOf(service.readGatewayCredentials()),
              "Exception: OpenClaw 配置中未找到 gateway token/password");
    // A top-level array is rejected as a badly formatted config.
    files.addFile(config, "[]");
    EXPECT_EQ(failureOf(service.readGatewayCredentials()), "Exception: OpenClaw 配置文件格式不正确");
    EXPECT_FALSE(LocalGatewayCredentials{}.hasAny());
    EXPECT_EQ(LocalGatewayCredentials{}.authMode(), "token");
}

TEST_F(WindowsLocalGatewayServiceTest, WithoutAConfigFileTheTokenComesFromTheCommandLine) {
    // The CLI output is trimmed, including the trailing CRLF.
    processes.on("cmd.exe", cmd({"config", "get", "gateway.auth.token"}),
                 {.standardOutput = " cli-token \r\n"});
    EXPECT_EQ(runTask(service.readGatewayCredentials()).token, "cli-token");

    // The reset drops the earlier answer; the config file is still absent because it was never
    // added.
    processes = FakeProcessRunner();
    processes.on("cmd.exe", cmd({"config", "get", "gateway.auth.token"}), {.exitCode = 1});
    EXPECT_EQ(failureOf(service.readGatewayCredentials()),
              "Exception: 未找到 OpenClaw 配置文件，且无法读取 gateway token: " + config);
}

TEST_F(WindowsLocalGatewayServiceTest, InstalledAndRunningAreAskedOfTheCommandAndThePort) {
    processes.on("cmd.exe", cmd({"--version"}), {.standardOutput = "OpenClaw 2026.9.6\n"});
    EXPECT_TRUE(runTask(service.isOpenClawInstalled()));
    // A single false answer means nothing listens. The probe targets loopback port 18789 with a
    // one-second timeout.
    ports.answers = {false};
    EXPECT_EQ(runTask(service.queryGatewayStatus()), LocalGatewayServiceStatus::stopped());
    EXPECT_EQ(ports.probes.first(), (FakePortProbe::Probe{"127.0.0.1", 18789, std::chrono::seconds(1)}));

    // Once the script is removed and where.exe fails, the CLI counts as not installed, and a start
    // fails before any command runs.
    files.files.remove(openclaw);
    processes.on("where.exe", {"openclaw.cmd"}, {.exitCode = 1});
    EXPECT_FALSE(runTask(service.isOpenClawInstalled()));
    EXPECT_EQ(failureOf(service.startGateway(log)), "Exception: 未找到可执行的 openclaw.cmd");
}

} // namespace
