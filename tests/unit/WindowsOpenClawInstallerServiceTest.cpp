/*
 * Tests the Windows installer service in two layers. The pure version rules are called as static
 * members on Impl. A fixture wires WindowsOpenClawEnvironment and WindowsOpenClawInstallerService
 * to the system, file and process members it owns. Each fixture test scripts command replies with
 * processes.on and drives ensureNode, installOpenClaw or verifyInstall through runTask or
 * failureOf. It then compares the recorded command lines and their environments, the files left
 * behind and the collected log lines. The variables set in SetUp decide every home, npm and PATH
 * value the expectations spell out.
 */
#include "data/service/impl/WindowsOpenClawInstallerService.h"

#include "data/service/impl/WindowsOpenClawEnvironment.h"
#include "support/FakeFileSystem.h"
#include "support/FakePlatform.h"
#include "support/FakeProcessRunner.h"
#include "support/RunTask.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

using Impl = OpenClawInstallerServiceImpl;

// The cases pin one floor per accepted major line: 22 from 22.22.3, 24 from 24.15.0 and 25 from
// 25.9.0. The majors 20, 23 and 26 fail at any patch level, and a leading "v" or surrounding
// whitespace is tolerated.
TEST(OpenClawInstallerRules, SupportedSystemNodeVersions) {
    const std::pair<const char*, bool> cases[] = {
        {"v22.22.3", true}, {"24.15.0", true},   {" v25.9.0\n", true}, {"v22.23.0", true},
        {"v24.18.1", true}, {"v22.22.2", false}, {"v23.11.0", false},  {"v24.14.9", false},
        {"v26.0.0", false}, {"v20.20.2", false}, {"v25.8.9", false},   {"node", false},
        {"", false},
    };
    for (const auto& [text, supported] : cases)
        EXPECT_EQ(Impl::_isSupportedNodeVersion(QString::fromLatin1(text)), supported) << text;
}

// The threshold is 11.16.0, compared numerically, so 12.0.0 passes and 10.99.0 does not. Unlike
// Node versions, a leading "v" makes the text fail, while surrounding whitespace is trimmed.
TEST(OpenClawInstallerRules, NpmFrom11Point16NeedsScriptsApproved) {
    const std::pair<const char*, bool> cases[] = {
        {"11.15.9", false}, {"11.16.0", true},  {"12.0.0", true}, {" 11.19.1\n", true},
        {"10.99.0", false}, {"v12.0.0", false}, {"", false},
    };
    for (const auto& [version, approval] : cases)
        EXPECT_EQ(Impl::_requiresScriptApproval(QString::fromLatin1(version)), approval) << version;
}

// The version is the first version-shaped token anywhere in the text, keeping an attached "v" and
// any pre-release or build suffix. An empty string comes back when there is none.
TEST(OpenClawInstallerRules, VersionIsTakenFromAnywhereInTheOutput) {
    const std::pair<const char*, const char*> cases[] = {
        {"OpenClaw 2026.1.5 (abc123)", "2026.1.5"},
        {"v1.2.3-beta.1", "v1.2.3-beta.1"},
        {"openclaw/2.0.0+build.7 linux", "2.0.0+build.7"},
        {"no version here", ""},
    };
    for (const auto& [output, version] : cases)
        EXPECT_EQ(Impl::_extractVersion(QString::fromLatin1(output)), QString::fromLatin1(version)) << output;
}

// PowerShell's arguments for unpacking the Node archive; the paths travel in the environment, never in the command.
const QStringList expand{
    "-NoProfile",
    "-NonInteractive",
    "-ExecutionPolicy",
    "Bypass",
    "-Command",
    "Expand-Archive -LiteralPath $env:KELVAR_NODE_ZIP -DestinationPath $env:KELVAR_NODE_EXTRACT -Force"};

// Shared setup for the installer tests; each test adds its own scripted command replies and files
// on top of it.
class WindowsInstallerTest : public ::testing::Test {
protected:
    // USERPROFILE and APPDATA yield the expected private Node home C:\U\.kelvar\node and the
    // global npm folder C:\U\AD\npm, and PATH is the tail every derived PATH ends with.
    void SetUp() override {
        system.set("USERPROFILE", "C:\\U");
        system.set("APPDATA", "C:\\U\\AD");
        system.set("PATH", "C:\\Windows");
        system.set("PROCESSOR_ARCHITECTURE", "AMD64");
    }
    // Each line the installer logs is appended to lines, in order, so tests can compare the whole
    // log.
    OpenClawLog log() {
        return [this](const QString& line) { lines << line; };
    }
    // A release archive whose digest the mirror publishes (or not).
    void serveRelease(bool digestMatches) {
        // The digest is hashed from other bytes when digestMatches is false, so the published sum
        // can never equal the downloaded archive's.
        const QByteArray zip = "zip bytes";
        const QString digest = QString::fromLatin1(
            QCryptographicHash::hash(digestMatches ? zip : QByteArray("other"), QCryptographicHash::Sha256)
                .toHex());
        // The archive appears in the file system only when this exact curl command runs, so a
        // different URL or output path leaves nothing to verify.
        processes.on("curl.exe",
                     {"-fL", "--retry", "3", mirror + "/v24.18.1/node-v24.18.1-win-x64.zip", "-o", zipPath},
                     {.effect = [this, zip] { files.addFile(zipPath, zip); }});
        processes.on(
            "curl.exe",
            {"-fL", "--retry", "3", mirror + "/v24.18.1/SHASUMS256.txt", "-o", tempDir + "\\SHASUMS256.txt"},
            {.effect = [this, digest] {
                // The arm64 entry comes first, so the installer must pick the sum by file name
                // rather than take the first line.
                files.addFile(tempDir + "\\SHASUMS256.txt", ("aaaa  node-v24.18.1-win-arm64.zip\n" + digest +
                                                             "  node-v24.18.1-win-x64.zip\n")
                                                                .toUtf8());
            }});
    }

    const QString mirror = QStringLiteral("https://mirror.test/node");
    // The temporary download folder the installer is expected to choose; every download, sum file
    // and extraction path sits under it.
    const QString tempDir = QStringLiteral("C:\\Temp\\kelvar_node1");
    const QString zipPath = tempDir + "\\node-v24.18.1-win-x64.zip";
    // Where the installer keeps its own Node, built from USERPROFILE.
    const QString privateNode = QStringLiteral("C:\\U\\.kelvar\\node\\node.exe");
    FakeSystemEnvironment system;
    FakeFileSystem files;
    FakeProcessRunner processes;
    // Members are initialised in declaration order, so environment and installer must stay below
    // the system, files and processes they are built from.
    WindowsOpenClawEnvironment environment{system, files, processes};
    WindowsOpenClawInstallerService installer{
        environment, files, processes,
        OpenClawSettings{.nodeMirror = mirror, .npmRegistry = "https://npm.test"}};
    QStringList lines;
};

// PROCESSOR_ARCHITEW6432, when present, overrides PROCESSOR_ARCHITECTURE. Both ARM64 and aarch64
// map to arm64, and anything else, including x86 and an empty value, falls back to x64.
TEST_F(WindowsInstallerTest, ArchitectureOfTheMachineNotOfTheEmulatedProcess) {
    const struct {
        const char* w6432;
        const char* architecture;
        const char* expected;
    } cases[] = {{"", "AMD64", "x64"},   {"ARM64", "AMD64", "arm64"},
                 {"", "ARM64", "arm64"}, {"", "x86", "x64"},
                 {"", "", "x64"},        {"", "aarch64", "arm64"}};
    for (const auto& c : cases) {
        // The override is cleared each round so a value from the previous case cannot leak into
        // the next.
        system.environment.remove("PROCESSOR_ARCHITEW6432");
        if (*c.w6432)
            system.set("PROCESSOR_ARCHITEW6432", c.w6432);
        system.set("PROCESSOR_ARCHITECTURE", c.architecture);
        EXPECT_EQ(installer._hostArch(), QLatin1String(c.expected)) << c.w6432 << "/" << c.architecture;
    }
    // The last case leaves aarch64 set, so the archive name follows the host architecture at the
    // time of the call.
    EXPECT_EQ(installer.archiveName(), "node-v24.18.1-win-arm64.zip");
}

// The private Node exists but its version check fails, so the installer searches the PATH and
// accepts the first supported system Node.
TEST_F(WindowsInstallerTest, APrivateNodeThatFailsIsPassedOverForASupportedSystemNode) {
    files.addFile(privateNode);
    processes.on(privateNode, {"--version"}, {.exitCode = 1});
    processes.on("where.exe", {"node.exe"}, {.standardOutput = "C:\\nodejs\\node.exe\r\n"});
    processes.on("C:\\nodejs\\node.exe", {"--version"}, {.standardOutput = "v22.22.3\r\n"});

    EXPECT_EQ(runTask(installer.ensureNode(log())), "C:\\nodejs\\node.exe");
    EXPECT_EQ(processes.commandLines(), QStringList({privateNode + " --version", "where.exe node.exe",
                                                     "C:\\nodejs\\node.exe --version"}));
    // The where.exe search runs with the private Node folder and the global npm folder placed in
    // front of the system PATH.
    EXPECT_EQ(processes.commands[1].environment.value("PATH"),
              "C:\\U\\.kelvar\\node;C:\\U\\AD\\npm;C:\\Windows");
    EXPECT_EQ(lines, QStringList{"检测到系统 Node: C:\\nodejs\\node.exe"});
}

// A too-old system Node (v20.1.0) forces the whole download path: archive, sum file, PowerShell
// unpack, copy into the Node home, and a final version check.
TEST_F(WindowsInstallerTest, DownloadsCheckedUnpacksAndCopiesTheReleaseIntoTheNodeHome) {
    processes.on("where.exe", {"node.exe"}, {.standardOutput = "C:\\old\\node.exe"});
    processes.on("C:\\old\\node.exe", {"--version"}, {.standardOutput = "v20.1.0"});
    serveRelease(true);
    // Extraction produces a single top-level folder named after the release, as the real archive
    // does.
    processes.on("powershell.exe", expand, {.effect = [this] {
                     files.addFile(tempDir + "\\extracted\\node-v24.18.1-win-x64\\node.exe", "node");
                     files.addFile(tempDir + "\\extracted\\node-v24.18.1-win-x64\\npm.cmd", "npm");
                     files.addFile(tempDir +
                                   "\\extracted\\node-v24.18.1-win-x64\\node_modules\\npm\\package.json");
                 }});
    // The copied node.exe answers with the release version, which is what makes ensureNode return
    // the private path.
    processes.on(privateNode, {"--version"}, {.standardOutput = "v24.18.1"});

    EXPECT_EQ(runTask(installer.ensureNode(log())), privateNode);

    EXPECT_EQ(
        processes.commandLines(),
        QStringList({"where.exe node.exe", "C:\\old\\node.exe --version",
                     "curl.exe -fL --retry 3 " + mirror + "/v24.18.1/node-v24.18.1-win-x64.zip -o " + zipPath,
                     "curl.exe -fL --retry 3 " + mirror + "/v24.18.1/SHASUMS256.txt -o " + tempDir +
                         "\\SHASUMS256.txt",
                     "powershell.exe " + expand.join(' '), privateNode + " --version"}));
    // Index 4 is the PowerShell call, after where.exe, the old Node check and the two downloads.
    const QProcessEnvironment unpackEnvironment = processes.commands[4].environment;
    EXPECT_EQ(unpackEnvironment.value("KELVAR_NODE_ZIP"), zipPath);
    EXPECT_EQ(unpackEnvironment.value("KELVAR_NODE_EXTRACT"), tempDir + "\\extracted");
    // The release folder is flattened: its contents land directly in the Node home.
    EXPECT_EQ(files.files.value("C:\\U\\.kelvar\\node\\npm.cmd"), "npm");
    EXPECT_TRUE(files.files.contains("C:\\U\\.kelvar\\node\\node_modules\\npm\\package.json"));
    EXPECT_FALSE(files.exists(tempDir)) << "the download folder is removed";
    EXPECT_EQ(lines, QStringList({"未检测到 Node.js，正在从国内镜像下载...",
                                  "正在下载 Node.js (node-v24.18.1-win-x64.zip)...", "下载完成，正在解压...",
                                  "Node.js 安装完成: " + privateNode}));
}

// A digest mismatch reports the same failure as a network error. The archive and temporary folder
// are removed without ever starting PowerShell.
TEST_F(WindowsInstallerTest, AnArchiveWhoseDigestDiffersIsDeletedAndNeverUnpacked) {
    processes.on("where.exe", {"node.exe"}, {.exitCode = 1});
    serveRelease(false);
    EXPECT_EQ(failureOf(installer.ensureNode(log())), "Exception: Node.js 下载失败，请检查网络");
    EXPECT_FALSE(processes.commandLines().join('\n').contains("powershell.exe"));
    EXPECT_FALSE(files.exists(zipPath));
    EXPECT_FALSE(files.exists(tempDir));
    EXPECT_TRUE(lines.contains("Node.js 安装包校验失败（SHA-256 不符），已删除"));
}

// A curl exit code of 22 fails the download before any sum is fetched.
TEST_F(WindowsInstallerTest, DownloadAndUnpackFailuresCarryTheirMessages) {
    processes.on("where.exe", {"node.exe"}, {.exitCode = 1});
    processes.on("curl.exe",
                 {"-fL", "--retry", "3", mirror + "/v24.18.1/node-v24.18.1-win-x64.zip", "-o", zipPath},
                 {.exitCode = 22, .standardError = "curl: (22) 404"});
    EXPECT_EQ(failureOf(installer.ensureNode(log())), "Exception: Node.js 下载失败，请检查网络");

    // PowerShell failing and PowerShell succeeding without producing node.exe are reported with
    // different messages.
    const std::pair<int, const char*> unpackCases[] = {
        {1, "Exception: Node.js 解压失败"}, {0, "Exception: Node.js 安装失败：ZIP 中未找到 node.exe"}};
    for (const auto& [exitCode, failure] : unpackCases) {
        // A fresh runner clears the replies and recorded commands of the previous round.
        processes = FakeProcessRunner();
        processes.on("where.exe", {"node.exe"}, {.exitCode = 1});
        serveRelease(true);
        processes.on("powershell.exe", expand, {.exitCode = exitCode});
        EXPECT_EQ(failureOf(installer.ensureNode(log())), QString::fromUtf8(failure));
    }
    // Every failure path still removes the temporary folder.
    EXPECT_FALSE(files.exists(tempDir));
}

// Each round finds npm.cmd beside node.exe, reads its version, and installs with --allow-scripts
// only from npm 11.16.0 on. An unreadable version (exit 1) installs without it and logs that fact.
TEST_F(WindowsInstallerTest, InstallsWithTheNpmBesideNodeAndApprovesScriptsForNewerNpm) {
    const struct {
        const char* version;
        int versionExit;
        bool approved;
        const char* logLine;
    } cases[] = {
        {"11.15.9", 0, false, nullptr},
        {"11.16.0", 0, true, "检测到 npm 11.16.0，已授权 OpenClaw 安装所需的生命周期脚本。"},
        {"12.0.0", 0, true, "检测到 npm 12.0.0，已授权 OpenClaw 安装所需的生命周期脚本。"},
        {"", 1, false, "无法读取 npm 版本，将按当前 npm 默认策略安装。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        processes = FakeProcessRunner();
        lines.clear();
        files.addFile("C:\\N\\npm.cmd");
        processes.on("cmd.exe", {"/d", "/s", "/c", "C:\\N\\npm.cmd", "--version"},
                     {.exitCode = c.versionExit, .standardOutput = QString::fromLatin1(c.version) + "\r\n"});
        QStringList install{"/d",      "/s", "/c",       "C:\\N\\npm.cmd",
                            "install", "-g", "openclaw", "--registry=https://npm.test"};
        if (c.approved)
            install << "--allow-scripts=openclaw,@google/genai,protobufjs,tree-sitter-bash";
        // Both standard output and standard error of npm are logged line by line with the line
        // breaks trimmed.
        processes.on("cmd.exe", install,
                     {.exitCode = 0, .standardOutput = "added 1 package\n", .standardError = "npm warn x\n"});

        EXPECT_EQ(runTask(installer.installOpenClaw("C:\\N\\node.exe", log())), 0);
        // Only the version query and the install run; no where.exe search is needed when npm.cmd
        // sits beside node.exe.
        ASSERT_EQ(processes.commands.size(), 2);
        // The install PATH puts the chosen Node's folder before the system PATH and leaves out the
        // global npm folder.
        EXPECT_EQ(processes.commands[1].environment.value("PATH"), "C:\\N;C:\\Windows")
            << "no global npm folder";
        QStringList expected{"正在通过 npm 安装 OpenClaw（国内镜像）..."};
        if (c.logLine)
            expected << QString::fromUtf8(c.logLine);
        expected << "added 1 package"
                 << "npm warn x";
        EXPECT_EQ(lines, expected);
        EXPECT_FALSE(installer.installing());
    }
}

// Without npm.cmd beside node.exe, the installer falls back to where.exe, and when that also fails
// the install throws. The installing flag is still reset afterwards.
TEST_F(WindowsInstallerTest, NpmIsLookedForOnThePathAndItsAbsenceFails) {
    processes.on("where.exe", {"npm.cmd"}, {.exitCode = 1});
    EXPECT_EQ(failureOf(installer.installOpenClaw("C:\\N\\node.exe", log())),
              "Exception: 未找到与当前 Node 对应的 npm.cmd");
    EXPECT_FALSE(installer.installing());
    EXPECT_EQ(processes.commands.first().environment.value("PATH"), "C:\\N;C:\\Windows");
}

// npm 10.0.0 needs no approval, so the plain install command is scripted. While it runs, the flag
// is set and a nested call throws InstallInProgressError, yet the outer install still returns 0.
TEST_F(WindowsInstallerTest, ASecondInstallWhileOneRunsIsRefused) {
    files.addFile("C:\\N\\npm.cmd");
    processes.on("cmd.exe", {"/d", "/s", "/c", "C:\\N\\npm.cmd", "--version"}, {.standardOutput = "10.0.0"});
    processes.on(
        "cmd.exe",
        {"/d", "/s", "/c", "C:\\N\\npm.cmd", "install", "-g", "openclaw", "--registry=https://npm.test"},
        {.effect = [this] {
            EXPECT_TRUE(installer.installing());
            EXPECT_THROW(runTask(installer.installOpenClaw("C:\\N\\node.exe", log())),
                         InstallInProgressError);
        }});
    EXPECT_EQ(runTask(installer.installOpenClaw("C:\\N\\node.exe", log())), 0);
    EXPECT_FALSE(installer.installing());
}

// The installed command in the global npm folder is asked first. When it is gone, where.exe finds
// another one, and a non-zero exit yields no version even though the output contains one.
TEST_F(WindowsInstallerTest, VerifyAsksTheInstalledCommandForItsVersion) {
    files.addFile("C:\\U\\AD\\npm\\openclaw.cmd");
    processes.on("cmd.exe", {"/d", "/s", "/c", "C:\\U\\AD\\npm\\openclaw.cmd", "--version"},
                 {.standardOutput = "  OpenClaw 2026.1.5 (abc123)\r\n"});
    EXPECT_EQ(runTask(installer.verifyInstall()), "2026.1.5");

    files.files.remove("C:\\U\\AD\\npm\\openclaw.cmd");
    processes.on("where.exe", {"openclaw.cmd"}, {.standardOutput = "C:\\other\\openclaw.cmd"});
    processes.on("cmd.exe", {"/d", "/s", "/c", "C:\\other\\openclaw.cmd", "--version"},
                 {.exitCode = 1, .standardOutput = "1.0.0"});
    EXPECT_EQ(runTask(installer.verifyInstall()), std::nullopt);
}

} // namespace
