/*
 * Exercises the Windows OpenClaw model service against an in-memory file system, a scripted
 * process runner and fake environment variables. It checks how models and providers are read from
 * openclaw.json, how that file is edited, and how providers from plugin manifests are merged in.
 * Those manifests are found under the user's extensions folder and under the npm global root. The
 * fixture builds the environment from the fakes and the service from the environment, so both
 * share one file system and one process runner. Each test stages files and npm replies, runs a
 * service call through runTask or failureOf, then compares the file's exact text and its count of
 * writes.
 */
#include "data/service/impl/WindowsOpenClawEnvironment.h"
#include "data/service/impl/WindowsOpenClawModelService.h"
#include "support/FakeFileSystem.h"
#include "support/FakePlatform.h"
#include "support/FakeProcessRunner.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

// Readable failures.
void PrintTo(const OpenClawModel& m, std::ostream* out) {
    *out << m.provider.toStdString() << "/" << m.id.toStdString() << " \"" << m.name.toStdString() << "\" "
         << m.reasoning << " [" << m.input.join(',').toStdString() << "]";
}
// googletest uses these overloads when an EXPECT_EQ on models or providers fails. The POSIX
// service test declares the provider overload and links against this definition, so it stays at
// global scope, outside the anonymous namespace.
void PrintTo(const OpenClawProvider& p, std::ostream* out) {
    *out << p.id.toStdString() << " [" << p.baseUrls.join(',').toStdString() << "]";
}

namespace {

// The document as the service writes it: two-space indent, one final line feed.
std::string written(const char* json) {
    // Parsing and re-dumping lets the expected cases be written across several lines. The
    // comparison is by exact text, so the key order written in each expected literal must match
    // the order the service produces.
    return Json::parse(json).dump(2) + "\n";
}

// Members initialize in declaration order. Environment must come after system, files and
// processes, and service after environment, because each takes the earlier ones by reference in
// its initializer.
class OpenClawModelServiceTest : public ::testing::Test {
protected:
    // USERPROFILE roots the config path and the user extensions folder, and APPDATA roots the npm
    // folder. PATH is the base that npm's search path is built on, giving the PATH expected in the
    // provider test.
    void SetUp() override {
        system.set("USERPROFILE", "C:\\U");
        system.set("APPDATA", "C:\\U\\AD");
        system.set("PATH", "C:\\Windows");
    }
    void writeConfig(const char* json) { files.addFile(configPath, QByteArray(json)); }
    // value() yields an empty array for an absent file, so a missing file reads as an empty
    // string.
    std::string config() const { return files.files.value(configPath).toStdString(); }
    void addPlugin(const QString& folder, const char* manifest) {
        files.addFile(folder + "\\openclaw.plugin.json", QByteArray(manifest));
    }

    const QString configPath = QStringLiteral("C:\\U\\.openclaw\\openclaw.json");
    const QString userExtensions = QStringLiteral("C:\\U\\.openclaw\\extensions");
    const QString npmRoot = QStringLiteral("C:\\U\\AD\\npm\\node_modules");
    // These bundled plugins are reachable only when npm reports npmRoot as its global root.
    const QString bundledExtensions = npmRoot + "\\openclaw\\extensions";
    FakeSystemEnvironment system;
    FakeFileSystem files;
    FakeProcessRunner processes;
    WindowsOpenClawEnvironment environment{system, files, processes};
    WindowsOpenClawModelService service{configPath, environment, files, processes};
};

TEST_F(OpenClawModelServiceTest, ModelsAreReadFromTheListAndTheKeyedForm) {
    using M = OpenClawModel;
    // Taken together, the cases give the reading rules. Ids are trimmed, and a blank name falls
    // back to the id. Entries without an id, with an empty id, or that are not objects are
    // dropped. A numeric id becomes text, and a reasoning given as the string "true" reads as
    // false. In the keyed form the key stands in for a missing id and a null entry still counts. A
    // provider whose models are neither a list nor an object is skipped.
    const struct {
        const char* name;
        const char* config;
        QList<OpenClawModel> models;
    } cases[] = {
        {"missing file", nullptr, {}},
        {"blank file", " \n", {}},
        {"no providers", R"({"models":{"providers":[]}})", {}},
        {"list form",
         R"({"models":{"providers":{"openai":{"models":[
             {"id":"gpt-5","name":"GPT 5","reasoning":true,"input":["text","image"]},
             {"id":" o3 "},{"name":"no id"},"not an object",{"id":""},{"id":42,"reasoning":"true"}]}}}})",
         {M{"openai", "gpt-5", "GPT 5", true, {"text", "image"}}, M{"openai", "o3", "o3", false, {}},
          M{"openai", "42", "42", false, {}}}},
        {"keyed form, the key standing in for a missing id",
         R"({"models":{"providers":{"deepseek":{"models":{
             "deepseek-chat":{"name":"Chat","input":["text"]},
             "r1":{"id":"deepseek-reasoner","reasoning":true},
             "bare":null}}}}})",
         {M{"deepseek", "deepseek-chat", "Chat", false, {"text"}},
          M{"deepseek", "deepseek-reasoner", "deepseek-reasoner", true, {}},
          M{"deepseek", "bare", "bare", false, {}}}},
        {"providers in document order, whatever their keys",
         R"({"models":{"providers":{"zeta":{"models":[{"id":"z1"}]},"alpha":{"models":{"a1":{}}},
             "broken":"text","empty":{"models":"none"}}}})",
         {M{"zeta", "z1", "z1", false, {}}, M{"alpha", "a1", "a1", false, {}}}},
    };
    // Removing the file first keeps one case's config from leaking into the next. A null config
    // leaves it absent, which loads as an empty list rather than failing.
    for (const auto& c : cases) {
        files.files.remove(configPath);
        if (c.config)
            writeConfig(c.config);
        EXPECT_EQ(runTask(service.loadModels()), c.models) << c.name;
    }
    // Loading never writes, even for a missing or blank file.
    EXPECT_EQ(files.writes, 0);
}

TEST_F(OpenClawModelServiceTest, AddingWritesTheListFormAndKeepsEverythingElse) {
    // The cases give the adding rules. A blank name becomes the id. Address and key are trimmed,
    // and blank ones keep the provider's existing values. The written model gets input ["text"],
    // replacing any earlier list, while reasoning and contextWindow survive. An existing model
    // keeps its position and a new one goes last. A keyed form is rewritten as a list, with each
    // id appended after that entry's other members. A stored " b " matches "b" and is rewritten
    // trimmed. Providers that are not objects are left as they were.
    const struct {
        const char* name;
        const char* before; // nullptr: no file yet
        QStringList call;   // provider, model id, name, base address, API key
        const char* after;
    } cases[] = {
        {"first model into a missing file",
         nullptr,
         {"openai", "gpt-5", "", " https://api.openai.com/v1 ", " sk-1 "},
         R"({"models":{"providers":{"openai":{"models":[{"id":"gpt-5","name":"gpt-5","input":["text"]}],
             "baseUrl":"https://api.openai.com/v1","apiKey":"sk-1"}}}})"},
        {"update in place: other members and the model's position survive, blank address and key keep theirs",
         R"({"gateway":{"port":18789},"models":{"mode":"merge","providers":{
             "openai":{"baseUrl":"https://old","apiKey":"sk-old","models":[
                 {"id":"a"},{"id":"b","reasoning":true,"contextWindow":128000,"input":["text","image"]},{"id":"c"}]},
             "qwen":{"models":[]}}},"agents":{}})",
         {"openai", "b", "B", "  ", ""},
         R"({"gateway":{"port":18789},"models":{"mode":"merge","providers":{
             "openai":{"baseUrl":"https://old","apiKey":"sk-old","models":[
                 {"id":"a"},{"id":"b","reasoning":true,"contextWindow":128000,"input":["text"],"name":"B"},{"id":"c"}]},
             "qwen":{"models":[]}}},"agents":{}})"},
        {"keyed form turned into a list, ids from the keys",
         R"({"models":{"providers":{"deepseek":{"models":{"chat":{"name":"Chat"},"r1":null}}}}})",
         {"deepseek", "r1", "R1", "https://api.deepseek.com", ""},
         R"({"models":{"providers":{"deepseek":{"models":[{"name":"Chat","id":"chat"},
             {"id":"r1","name":"R1","input":["text"]}],"baseUrl":"https://api.deepseek.com"}}}})"},
        {"an id with stray spaces is the same model",
         R"({"models":{"providers":{"openai":{"models":[{"id":" b ","reasoning":true},{"id":"c"}]}}}})",
         {"openai", "b", "B", "", ""},
         R"({"models":{"providers":{"openai":{"models":[{"id":"b","reasoning":true,"name":"B","input":["text"]},
             {"id":"c"}]}}}})"},
        {"a new model goes last; other providers untouched",
         R"({"models":{"providers":{"moonshot":"junk","openai":{"models":[{"id":"a"}]}}}})",
         {"openai", "z", "Z", "", ""},
         R"({"models":{"providers":{"moonshot":"junk","openai":{"models":[{"id":"a"},
             {"id":"z","name":"Z","input":["text"]}]}}}})"},
    };
    for (const auto& c : cases) {
        files.files.remove(configPath);
        if (c.before)
            writeConfig(c.before);
        // The call list is unpacked in the order its field comment gives: provider, id, name,
        // address, key.
        runTask(service.addModel(c.call[0], c.call[1], c.call[2], c.call[3], c.call[4]));
        EXPECT_EQ(config(), written(c.after)) << c.name;
    }
}

// The running gateway and the user write the same file: a change made between the service's read and its
// write is kept, with the service's edit made on top of it; a file that never stops changing is left alone.
TEST_F(OpenClawModelServiceTest, AChangeMadeMeanwhileByAnotherWriterIsKept) {
    writeConfig(R"({"models":{"providers":{"openai":{"models":[{"id":"a"}]}}}})");
    // Another writer sets key to value right after the service's next read of the file.
    const auto anotherWriterSets = [&](const char* key, const Json& value) {
        // key and value are copied because the outer lambda's parameters end when it returns.
        // std::exchange makes only the first read of the config trigger the change, so later reads
        // find the file stable.
        files.afterRead = [&, key, value, done = false](const QString& path) mutable {
            if (path != configPath || std::exchange(done, true))
                return;
            Json document = Json::parse(files.files.value(configPath).toStdString());
            document[key] = value;
            writeConfig(document.dump().c_str());
        };
    };
    anotherWriterSets("gateway", {{"port", 18789}});
    runTask(service.addModel("openai", "b", "B", "", ""));
    // gateway sits after models because the other writer appended it to its own copy. The
    // service's model is then added on top of that copy.
    EXPECT_EQ(config(), written(R"({"models":{"providers":{"openai":{"models":[
        {"id":"a"},{"id":"b","name":"B","input":["text"]}]}}},"gateway":{"port":18789}})"));
    // Exactly one write carries both edits, so the conflict was settled before writing, not by
    // writing twice.
    EXPECT_EQ(files.writes, 1);

    anotherWriterSets("agents", Json::object());
    runTask(service.deleteModel({"openai", "a"}));
    EXPECT_EQ(config(), written(R"({"models":{"providers":{"openai":{"models":[
        {"id":"b","name":"B","input":["text"]}]}}},"gateway":{"port":18789},"agents":{}})"));

    int rewrites = 0;
    // Every read now changes the file, so the service never sees the same content twice and must
    // give up.
    files.afterRead = [&](const QString& path) {
        if (path == configPath)
            writeConfig(Json{{"gateway", {{"port", ++rewrites}}}}.dump().c_str());
    };
    files.writes = 0;
    const std::optional<QString> failure = failureOf(service.addModel("openai", "c", "", "", ""));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains("OpenClaw 配置文件正在被其他程序修改，请稍后重试"))
        << failure->toStdString();
    // The file still holds the last other writer's compact dump, without indent or final line
    // feed, which shows the service wrote nothing.
    EXPECT_EQ(config(), Json({{"gateway", {{"port", rewrites}}}}).dump());
    EXPECT_EQ(files.writes, 0);
    // The hook captures the local counter by reference, so it is cleared before the counter goes
    // out of scope.
    files.afterRead = nullptr;
}

TEST_F(OpenClawModelServiceTest, DeletingRemovesTheModelFromEitherForm) {
    const struct {
        const char* name;
        const char* before;
        OpenClawModel model;
        const char* after; // nullptr: the file is left alone
    } cases[] = {
        {"list form: every entry with that id",
         R"({"x":1,"models":{"providers":{"openai":{"apiKey":"k","models":[{"id":"a"},{"id":"b"},{"id":"a","name":"again"}]}}}})",
         {"openai", "a"},
         R"({"x":1,"models":{"providers":{"openai":{"apiKey":"k","models":[{"id":"b"}]}}}})"},
        {"keyed form",
         R"({"models":{"providers":{"qwen":{"models":{"a":{},"b":{}}}}}})",
         {"qwen", "a"},
         R"({"models":{"providers":{"qwen":{"models":{"b":{}}}}}})"},
        {"keyed form, an entry whose own id differs from its key",
         R"({"models":{"providers":{"deepseek":{"models":{"r1":{"id":"deepseek-reasoner"},"chat":{}}}}}})",
         {"deepseek", "deepseek-reasoner"},
         R"({"models":{"providers":{"deepseek":{"models":{"chat":{}}}}}})"},
        {"numeric id",
         R"({"models":{"providers":{"p":{"models":[{"id":7},{"id":"8"}]}}}})",
         {"p", "7"},
         R"({"models":{"providers":{"p":{"models":[{"id":"8"}]}}}})"},
        {"unknown provider",
         R"({"models":{"providers":{"openai":{"models":[{"id":"a"}]}}}})",
         {"qwen", "a"},
         nullptr},
        {"no models section", R"({"gateway":{}})", {"openai", "a"}, nullptr},
    };
    for (const auto& c : cases) {
        // writeConfig overwrites the previous case's file, so no removal is needed here.
        writeConfig(c.before);
        files.writes = 0;
        runTask(service.deleteModel(c.model));
        // The cases give the deletion rules. In the list form every entry with the id goes. In the
        // keyed form an entry's own id counts over its key. A numeric 7 matches "7". An unknown
        // provider or a missing models section is a no-op, not an error, and leaves the text byte
        // for byte.
        EXPECT_EQ(config(), c.after ? written(c.after) : std::string(c.before)) << c.name;
        EXPECT_EQ(files.writes, c.after ? 1 : 0) << c.name;
    }
}

TEST_F(OpenClawModelServiceTest, ADeletedModelIsGoneFromTheNextLoad) {
    writeConfig(R"({"models":{"providers":{"openai":{"models":[{"id":" padded "},{"id":"kept"}]}}}})");
    const QList<OpenClawModel> models = runTask(service.loadModels());
    ASSERT_EQ(models.size(), 2);
    // The loaded id is the trimmed "padded" while the file stores " padded ". Deletion therefore
    // has to match after trimming, or the entry would come back on the next load.
    runTask(service.deleteModel(models[0]));
    EXPECT_EQ(runTask(service.loadModels()), QList<OpenClawModel>({{"openai", "kept", "kept", false, {}}}));
}

TEST_F(OpenClawModelServiceTest, ProvidersAreMergedFromTheConfigAndThePluginManifestsAndSorted) {
    writeConfig(R"({"models":{"providers":{
        "openai":{"baseUrl":" https://a/v1 ","baseUrls":["https://b/v1","https://a/v1"," ",3]},
        " deepseek ":{},"":{"baseUrl":"https://nobody"},"qwen":"not an object"}}})");
    addPlugin(userExtensions + "\\moonshot", R"({"modelCatalog":{"providers":{
        "moonshot":{"baseUrl":"https://api.moonshot.cn/v1","baseUrls":["https://api.moonshot.ai/v1"]},
        "openai":{"baseUrls":["https://c/v1","https://b/v1"]}}}})");
    // A broken manifest, a manifest that is a list, a folder without a manifest and a stray file
    // outside any plugin folder all contribute nothing, and none of them stops the scan.
    addPlugin(userExtensions + "\\broken", "{ not json");
    addPlugin(userExtensions + "\\list", R"(["providers"])");
    files.makePath(userExtensions + "\\no-manifest");
    files.addFile(userExtensions + "\\stray.json", R"({"providers":["Stray"]})");
    // Names come from the top-level providers list, from setup.providers ids and from
    // providerAuthChoices. Each is trimmed, and blank or id-less entries are dropped.
    addPlugin(bundledExtensions + "\\bundled", R"({"providers":[" Zhipu ",""],
        "setup":{"providers":[{"id":"anthropic"},{"name":"no id"},"x"]},
        "providerAuthChoices":[{"provider":"minimax"},{"provider":" "}]})");
    // The CR/LF padding around the root is trimmed before the path is used.
    processes.on("cmd.exe", {"/c", "npm.cmd", "root", "-g"}, {.standardOutput = "\r\n" + npmRoot + "\r\n"});

    // "Zhipu" sorts before "anthropic", so the order is case-sensitive with capitals first.
    EXPECT_EQ(
        runTask(service.fetchAvailableProviders()),
        QList<OpenClawProvider>({{"Zhipu", {}},
                                 {"anthropic", {}},
                                 {"deepseek", {}},
                                 {"minimax", {}},
                                 {"moonshot", {"https://api.moonshot.cn/v1", "https://api.moonshot.ai/v1"}},
                                 {"openai", {"https://a/v1", "https://b/v1", "https://c/v1"}},
                                 {"qwen", {}}}));
    // npm runs with the private Node.js folder, then the APPDATA npm folder, placed before the
    // inherited PATH.
    EXPECT_EQ(processes.commands[0].environment.value("PATH"),
              "C:\\U\\.kelvar\\node;C:\\U\\AD\\npm;C:\\Windows");
    EXPECT_EQ(files.writes, 0);
}

TEST_F(OpenClawModelServiceTest, PluginFoldersAreOwnExtensionsWhenNpmCannotSay) {
    addPlugin(userExtensions + "\\own", R"({"providers":["own"]})");
    addPlugin(bundledExtensions + "\\bundled", R"({"providers":["bundled"]})");
    const QList<OpenClawProvider> ownOnly{{"own", {}}};
    // npm that cannot start, that fails, that answers nothing.
    EXPECT_EQ(runTask(service.fetchAvailableProviders()), ownOnly);
    // A failing exit code discards the output even though it names the real root. Output that is
    // only whitespace counts as no answer.
    processes.on("cmd.exe", {"/c", "npm.cmd", "root", "-g"}, {.exitCode = 1, .standardOutput = npmRoot});
    processes.on("cmd.exe", {"/c", "npm.cmd", "root", "-g"}, {.standardOutput = " \n"});
    EXPECT_EQ(runTask(service.fetchAvailableProviders()), ownOnly);
    EXPECT_EQ(runTask(service.fetchAvailableProviders()), ownOnly);
    // Each fetch asks npm again; the root is not remembered between calls.
    EXPECT_EQ(processes.commands.size(), 3);
}

TEST_F(OpenClawModelServiceTest, AnUnreadableOrInvalidConfigIsReportedAndNeverWrittenOver) {
    const struct {
        const char* name;
        QByteArray content;
        bool unreadable;
        // The cases show the failure rules. An unreadable file gets its own message. JSON5
        // comments and truncated text surface the parser's error. A top-level value that is not an
        // object is reported as badly formatted. Nesting 5000 deep is also reported as badly
        // formatted rather than as a parser error.
        const char* failure; // the start of the reported text
    } cases[] = {
        {"unreadable", R"({"models":{}})", true, "Exception: 无法读取 OpenClaw 配置文件："},
        {"JSON5 comments", "// mine\n{\"models\":{}}", false, "[json.exception.parse_error"},
        {"truncated", R"({"models":{"providers":{"openai":)", false, "[json.exception.parse_error"},
        {"not an object", R"([{"models":{}}])", false, "Exception: OpenClaw 配置文件格式不正确"},
        {"nested too deep", QByteArray(5000, '[') + QByteArray(5000, ']'), false,
         "Exception: OpenClaw 配置文件格式不正确"},
    };
    addPlugin(userExtensions + "\\p", R"({"providers":["fromPlugin"]})");
    for (const auto& c : cases) {
        // The file's bytes are set directly because the deep case is built as a QByteArray.
        files.files[configPath] = c.content;
        // Clearing the unreadable set first means only the case that marks the file unreadable has
        // it so.
        files.unreadable.clear();
        if (c.unreadable)
            files.unreadable.insert(configPath);
        files.writes = 0;
        // Add and delete must fail with the same message as load, rather than treating the bad
        // file as empty and writing over it.
        for (const std::optional<QString>& failure :
             {failureOf(service.loadModels()),
              failureOf(service.addModel("openai", "m", "", "https://x", "sk")),
              failureOf(service.deleteModel({"openai", "m"}))}) {
            ASSERT_TRUE(failure) << c.name;
            EXPECT_TRUE(failure->contains(QString::fromUtf8(c.failure)))
                << c.name << ": " << failure->toStdString();
        }
        // Choosing a provider still works from the plugins alone.
        EXPECT_EQ(runTask(service.fetchAvailableProviders()), QList<OpenClawProvider>({{"fromPlugin", {}}}))
            << c.name;
        // The bytes are untouched and the write count stays zero, so a bad config is reported and
        // never replaced.
        EXPECT_EQ(files.files.value(configPath), c.content) << c.name;
        EXPECT_EQ(files.writes, 0) << c.name;
    }
}

} // namespace
