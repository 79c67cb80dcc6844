/*
 * Checks how the Windows environment helper derives paths from environment variables, builds the
 * PATH for its processes and cmd.exe command lines, finds commands with where.exe, and writes a
 * gateway token into the JSON config. The home folder comes from USERPROFILE, then HOME, then the
 * current folder the system reports, and variable names are compared without case. The npm root is
 * APPDATA\npm, or home\AppData\Roaming\npm when APPDATA is unset. The token tests read the
 * in-memory files back and count writes.
 */
#include "data/service/impl/WindowsOpenClawEnvironment.h"

#include "support/FakeFileSystem.h"
#include "support/FakePlatform.h"
#include "support/FakeProcessRunner.h"
#include "support/RunTask.h"
#include "util/Json.h"

#include <gtest/gtest.h>

namespace {

class WindowsOpenClawEnvironmentTest : public ::testing::Test {
protected:
    FakeSystemEnvironment system;
    FakeFileSystem files;
    FakeProcessRunner processes;
    WindowsOpenClawEnvironment environment{system, files, processes};
};

// Each case sets the variables listed and expects the three derived paths.
struct PathCase {
    const char* name;
    QList<std::pair<const char*, const char*>> variables;
    const char* userHome;
    const char* npmGlobalRoot;
    const char* configFilePath;
};

TEST_F(WindowsOpenClawEnvironmentTest, PathsFallBackFromVariableToVariableToTheCurrentFolder) {
    const PathCase cases[] = {
        {"profile",
         {{"USERPROFILE", "C:\\Users\\ann"}, {"HOME", "D:\\home"}, {"APPDATA", "E:\\Roaming"}},
         "C:\\Users\\ann",
         "E:\\Roaming\\npm",
         "C:\\Users\\ann\\.openclaw\\openclaw.json"},
        {"home only",
         {{"HOME", "D:\\home"}},
         "D:\\home",
         "D:\\home\\AppData\\Roaming\\npm",
         "D:\\home\\.openclaw\\openclaw.json"},
        {"nothing set",
         {},
         "C:\\Work",
         "C:\\Work\\AppData\\Roaming\\npm",
         "C:\\Work\\.openclaw\\openclaw.json"},
        {"names in any case",
         {{"UserProfile", "C:\\Users\\bo"}, {"AppData", "C:\\AD"}},
         "C:\\Users\\bo",
         "C:\\AD\\npm",
         "C:\\Users\\bo\\.openclaw\\openclaw.json"},
        {"config path given",
         {{"USERPROFILE", "C:\\U"}, {"OPENCLAW_CONFIG_PATH", "  F:\\oc.json  "}},
         "C:\\U",
         "C:\\U\\AppData\\Roaming\\npm",
         "F:\\oc.json"},
        {"config path blank",
         {{"USERPROFILE", "C:\\U"}, {"OPENCLAW_CONFIG_PATH", "   "}},
         "C:\\U",
         "C:\\U\\AppData\\Roaming\\npm",
         "C:\\U\\.openclaw\\openclaw.json"},
    };
    for (const PathCase& c : cases) {
        // Clearing the variables keeps one case's settings out of the next.
        system.environment.clear();
        for (const auto& [name, value] : c.variables)
            system.set(QLatin1String(name), QLatin1String(value));
        SCOPED_TRACE(c.name);
        EXPECT_EQ(environment.userHome(), QLatin1String(c.userHome));
        EXPECT_EQ(environment.npmGlobalRoot(), QLatin1String(c.npmGlobalRoot));
        EXPECT_EQ(environment.configFilePath(), QLatin1String(c.configFilePath));
        // The node and CLI paths follow from home and the npm root in every case.
        EXPECT_EQ(environment.nodeExecutable(), QLatin1String(c.userHome) + "\\.kelvar\\node\\node.exe");
        EXPECT_EQ(environment.openClawExecutable(), QLatin1String(c.npmGlobalRoot) + "\\openclaw.cmd");
    }
}

TEST_F(WindowsOpenClawEnvironmentTest, ProcessPathPutsPrivateNodeThenGlobalNpmBeforeTheUsersPath) {
    system.set("USERPROFILE", "C:\\U");
    system.set("APPDATA", "C:\\U\\AD");
    // Path has empty and whitespace-only entries, which are dropped. The trailing space of the
    // last entry is kept.
    system.set("Path", "C:\\Windows; ;;C:\\Tools ");
    system.set("OTHER", "kept");
    const QProcessEnvironment env = environment.openClawProcessEnvironment();
    EXPECT_EQ(env.value("PATH"), "C:\\U\\.kelvar\\node;C:\\U\\AD\\npm;C:\\Windows;C:\\Tools ");
    EXPECT_FALSE(env.contains("Path")) << "one PATH, whatever the case of the name it replaced";
    EXPECT_EQ(env.value("OTHER"), "kept");
    // pathWithPrepended gives the same cleaned list behind one given folder.
    EXPECT_EQ(environment.pathWithPrepended("C:\\N"), "C:\\N;C:\\Windows;C:\\Tools ");

    // With no Path, the result is only the two prepended folders, with no trailing separator.
    system.environment.remove("Path");
    EXPECT_EQ(environment.openClawProcessEnvironment().value("PATH"), "C:\\U\\.kelvar\\node;C:\\U\\AD\\npm");
}

TEST_F(WindowsOpenClawEnvironmentTest, ScriptsRunThroughCmdAndCommandsAreFoundByWhere) {
    const ProcessCommand command =
        environment.scriptCommand("C:\\npm\\openclaw.cmd", {"gateway", "install"}, {});
    EXPECT_EQ(command.program, "cmd.exe");
    EXPECT_EQ(command.arguments,
              QStringList({"/d", "/s", "/c", "C:\\npm\\openclaw.cmd", "gateway", "install"}));

    // where.exe may print several lines, and the first non-blank one is used, trimmed.
    processes.on("where.exe", {"node.exe"},
                 {.standardOutput = "\r\n  C:\\Program Files\\nodejs\\node.exe \r\nC:\\x\\node.exe"});
    // A failing exit code gives no result even when output is present.
    processes.on("where.exe", {"npm.cmd"}, {.exitCode = 1, .standardOutput = "C:\\y\\npm.cmd"});
    EXPECT_EQ(runTask(environment.findOnPath("node.exe", {})), "C:\\Program Files\\nodejs\\node.exe");
    EXPECT_EQ(runTask(environment.findOnPath("npm.cmd", {})), std::nullopt);
}

class GatewayTokenTest : public WindowsOpenClawEnvironmentTest {
protected:
    // Only USERPROFILE is set, so the config path is C:\U\.openclaw\openclaw.json.
    void SetUp() override { system.set("USERPROFILE", "C:\\U"); }
    const QString path = QStringLiteral("C:\\U\\.openclaw\\openclaw.json");
    Json document() const { return Json::parse(files.files.value(path).toStdString()); }
};

TEST_F(GatewayTokenTest, MissingFileIsCreatedForALanGatewayAndASecondCallChangesNothing) {
    const QString token = runTask(environment.ensureGatewayTokenForLan());
    // The token always has 43 characters and contains none of '=', '+' or '/'.
    EXPECT_EQ(token.size(), 43);
    EXPECT_FALSE(token.contains('=') || token.contains('+') || token.contains('/'));
    EXPECT_TRUE(files.folders.contains("C:\\U\\.openclaw"));
    // The file is written with two-space indentation and a final newline. Auth mode and token come
    // first, followed by the gateway mode and bind.
    const std::string expected =
        "{\n  \"gateway\": {\n    \"auth\": {\n      \"mode\": \"token\",\n      \"token\": \"" +
        token.toStdString() + "\"\n    },\n    \"mode\": \"local\",\n    \"bind\": \"lan\"\n  }\n}\n";
    EXPECT_EQ(files.files.value(path).toStdString(), expected);

    // A second call returns the stored token and writes nothing, so the write count stays at one.
    EXPECT_EQ(runTask(environment.ensureGatewayTokenForLan()), token);
    EXPECT_EQ(files.writes, 1);
}

TEST_F(GatewayTokenTest, KeepsOtherMembersAndTheirOrderAndTrimsTheToken) {
    // The existing token is trimmed and kept, the auth mode becomes token, and the password and
    // port stay. Mode and bind are appended after the existing gateway members, and the outer
    // order is unchanged.
    files.addFile(
        path,
        R"({"models":{},"gateway":{"port":1,"auth":{"mode":"password","token":"  abc  ","password":"p"}},"z":true})");
    EXPECT_EQ(runTask(environment.ensureGatewayTokenForLan()), "abc");
    const Json d = document();
    EXPECT_EQ(
        d.dump(),
        R"({"models":{},"gateway":{"port":1,"auth":{"mode":"token","token":"abc","password":"p"},"mode":"local","bind":"lan"},"z":true})");
}

TEST_F(GatewayTokenTest, AGatewayThatIsNoObjectIsReplaced) {
    // A gateway value that is not an object is replaced by a fresh object holding the new token.
    files.addFile(path, R"({"gateway": 5})");
    const QString token = runTask(environment.ensureGatewayTokenForLan());
    EXPECT_EQ(document()["gateway"]["auth"]["token"], token.toStdString());
}

TEST_F(GatewayTokenTest, AnInvalidOrUnreadableFileFailsAndIsLeftAsItWas) {
    // A non-object top level gets the format message, and truncated JSON fails with the JSON
    // parser's parse_error text.
    const struct {
        const char* content;
        const char* failure;
    } cases[] = {
        {"[1, 2]", "Exception: OpenClaw 配置文件格式不正确"},
        {"{\"gateway\": ", "parse_error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        files.addFile(path, c.content);
        const std::optional<QString> failure = failureOf(environment.ensureGatewayTokenForLan());
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->contains(QString::fromUtf8(c.failure))) << failure->toStdString();
        EXPECT_EQ(files.files.value(path), QByteArray(c.content));
    }
    // An unreadable file fails with the read message. No failing case writes anything, so the
    // write count is still zero.
    files.unreadable.insert(path);
    EXPECT_TRUE(failureOf(environment.ensureGatewayTokenForLan())
                    .value_or("")
                    .startsWith(QStringLiteral("Exception: 无法读取 OpenClaw 配置文件：")));
    EXPECT_EQ(files.writes, 0);
}

} // namespace
