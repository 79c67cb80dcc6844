#include "data/service/impl/PosixOpenClawModelService.h"

#include "data/service/impl/PosixOpenClawEnvironment.h"
#include "support/FakeFileSystem.h"
#include "support/FakePlatform.h"
#include "support/FakeProcessRunner.h"
#include "support/RunTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

void PrintTo(const OpenClawProvider& p, std::ostream* out);

namespace {

// Where the POSIX model service differs from the Windows one: npm is whichever comes first on the tools' PATH
// (the private Node.js's own, else the machine's), asked under the user's npm prefix; folder names differ by
// case. Commands are looked up on the real disk, so the npm programs are real (empty) files; everything else
// is in memory.
class PosixOpenClawModelServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(disk.isValid());
        system.set("HOME", home);
        system.set("PATH", machineBin + ":/nonexistent");
    }
    // An executable npm on the real disk.
    void installNpm(const QString& folder) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile npm(folder + "/npm");
        ASSERT_TRUE(npm.open(QIODevice::WriteOnly));
        npm.close();
        npm.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    void addPlugin(const QString& folder, const char* manifest) {
        files.addFile(folder + "/openclaw.plugin.json", QByteArray(manifest));
    }

    QTemporaryDir disk;
    const QString home = disk.filePath("home");
    const QString machineBin = disk.filePath("usr/bin");
    const QString privateBin = home + "/.kelvar/node/bin";
    const QString prefix = home + "/.kelvar/npm";
    const QString ownExtensions = home + "/.openclaw/extensions";
    const QString npmRoot = prefix + "/lib/node_modules";
    const QString bundledExtensions = npmRoot + "/openclaw/extensions";
    FakeSystemEnvironment system;
    FakeFileSystem files;
    FakeProcessRunner processes;
    PosixOpenClawEnvironment environment{system, files, processes};
    PosixOpenClawModelService service{home + "/.openclaw/openclaw.json", environment, files, processes};
};

TEST_F(PosixOpenClawModelServiceTest, BundledPluginsAreFoundThroughThePrivateNpmUnderTheUserPrefix) {
    installNpm(machineBin);
    installNpm(privateBin);
    files.addFile(home + "/.openclaw/openclaw.json",
                  R"({"models":{"providers":{"openai":{"baseUrl":"https://a"}}}})");
    // Two folders whose names differ only by case are two plugins here.
    addPlugin(ownExtensions + "/Moonshot", R"({"providers":["Moonshot"]})");
    addPlugin(ownExtensions + "/moonshot", R"({"providers":["moonshot"]})");
    addPlugin(bundledExtensions + "/deepseek",
              R"({"modelCatalog":{"providers":{"deepseek":{"baseUrl":"https://d"}}}})");
    processes.on(privateBin + "/npm", {"root", "-g"}, {.standardOutput = "\n" + npmRoot + "\n"});

    EXPECT_EQ(
        runTask(service.fetchAvailableProviders()),
        QList<OpenClawProvider>(
            {{"Moonshot", {}}, {"deepseek", {"https://d"}}, {"moonshot", {}}, {"openai", {"https://a"}}}));
    ASSERT_EQ(processes.commands.size(), 1);
    const QProcessEnvironment& asked = processes.commands[0].environment;
    EXPECT_EQ(asked.value("PATH"), privateBin + ":" + prefix + "/bin:" + machineBin + ":/nonexistent");
    EXPECT_EQ(asked.value("npm_config_prefix"), prefix);
    EXPECT_EQ(files.writes, 0);
}

TEST_F(PosixOpenClawModelServiceTest, WithoutAnAnswerFromNpmOnlyTheOwnPluginsCount) {
    addPlugin(ownExtensions + "/own", R"({"providers":["own"]})");
    addPlugin(bundledExtensions + "/bundled", R"({"providers":["bundled"]})");
    const QList<OpenClawProvider> ownOnly{{"own", {}}};
    const QList<OpenClawProvider> both{{"bundled", {}}, {"own", {}}};
    const QString machineNpm = machineBin + "/npm";

    // No npm anywhere on the PATH: nothing is started.
    EXPECT_EQ(runTask(service.fetchAvailableProviders()), ownOnly);
    EXPECT_TRUE(processes.commands.isEmpty());

    // The machine's npm, when the private Node.js has none: failing, answering blanks, answering.
    installNpm(machineBin);
    const struct {
        const char* name;
        FakeProcessRunner::Reply reply;
        QList<OpenClawProvider> providers;
    } cases[] = {
        {"fails", {.exitCode = 1, .standardOutput = npmRoot}, ownOnly},
        {"answers blanks", {.standardOutput = " \n\n"}, ownOnly},
        {"answers", {.standardOutput = npmRoot + "\n"}, both},
    };
    for (const auto& c : cases)
        processes.on(machineNpm, {"root", "-g"}, c.reply);
    for (const auto& c : cases) {
        EXPECT_EQ(runTask(service.fetchAvailableProviders()), c.providers) << c.name;
        EXPECT_EQ(processes.commandLines().last(), machineNpm + " root -g") << c.name;
    }
}

} // namespace
