#include "data/model/OpenClawModel.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/LocalGatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "data/service/GatewayConnectConfig.h"
#include "data/service/GatewayConnector.h"
#include "data/service/OpenClawModelService.h"
#include "data/service/OpenClawSettings.h"
#include "data/service/impl/OpenClawInstallerServiceImpl.h"
#include "data/service/impl/OpenClawServiceFactory.h"
#include "support/MediaServer.h"
#include "support/RunTask.h"
#include "support/TempDeviceIdentity.h"
#include "support/TempStorage.h"
#include "ui/view_model/SetupModelViewModel.h"
#include "ui/view_model/SetupViewModel.h"
#include "util/Json.h"

#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTcpServer>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// The port answers a moment before the gateway takes clients: until then it refuses them with UNAVAILABLE
// ("gateway starting; retry shortly"), which the app's reconnects ride out. The probe is repeated as long.
QCoro::Task<GatewayOperationResult<HelloOk>> probeOnceStarted(GatewayConnectConfig config,
                                                              std::function<DeviceIdentity()> identity) {
    const std::chrono::milliseconds pause(1000);
    for (int attempt = 1;; ++attempt) {
        GatewayOperationResult<HelloOk> result = co_await probeGateway(config, identity);
        const bool starting = !result.ok && result.error->code == QLatin1String("UNAVAILABLE");
        if (!starting || attempt == 60)
            co_return result;
        co_await QCoro::sleepFor(pause);
    }
}

// What the guided setup does on a machine with nothing installed, for real on this one: a home of its own,
// Node.js from a mirror of the test (the harness's cached Node and npm packed as a release tarball), OpenClaw
// from the npm registry this machine uses (through the harness's npm cache), the gateway on a free port, the
// saved server, and the model configuration. Each step's time is printed.
class LocalGatewaySetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString run = qEnvironmentVariable("KELVARDESK_E2E_DIR");
        ASSERT_FALSE(run.isEmpty())
            << "KELVARDESK_E2E_DIR is not set: run the end-to-end tests through ctest";
        _run = QDir(run);
        _run.removeRecursively();
        ASSERT_TRUE(_run.mkpath(QStringLiteral("home/bin")) && _run.mkpath(QStringLiteral("app-data")));
        home = _run.filePath(QStringLiteral("home"));

        const std::optional<QString> registry =
            outputOf(QStringLiteral("npm"), {"config", "get", "registry"});
        ASSERT_TRUE(registry) << "no npm on this machine";
        const QHash<QString, QString> mirror =
            harnessValues({QStringLiteral("node-mirror"),
                           QLatin1String(OpenClawInstallerServiceImpl::kNodeRelease), linuxArchiveName()});
        ASSERT_TRUE(mirror.contains("KELVARDESK_E2E_NODE_MIRROR")) << "the harness made no Node mirror";
        mirrorFolder = QDir(mirror.value("KELVARDESK_E2E_NODE_MIRROR"));
        nodeMirror.route = [this](const QString& path) -> std::optional<QByteArray> {
            QFile file(mirrorFolder.filePath(path.mid(1)));
            if (path.contains(QLatin1String("..")) || !file.open(QIODevice::ReadOnly))
                return std::nullopt;
            return file.readAll();
        };
        port = freePort();

        // A home with nothing of OpenClaw in it, and a node on the PATH of an unsupported release, as on a
        // machine with an old Node.js: the setup must bring its own.
        setVariable("HOME", home);
        for (const char* name :
             {"OPENCLAW_CONFIG_PATH", "OPENCLAW_STATE_DIR", "OPENCLAW_HOME", "OPENCLAW_PROFILE",
              "OPENCLAW_GATEWAY_TOKEN", "OPENCLAW_GATEWAY_PASSWORD", "OPENCLAW_GATEWAY_PORT"})
            unsetVariable(name);
        const QString oldNode = _run.filePath(QStringLiteral("home/bin/node"));
        QFile script(oldNode);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho v20.11.1\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setVariable("PATH", QFileInfo(oldNode).path() + ':' + qEnvironmentVariable("PATH"));
        setVariable(OpenClawSettings::kNodeMirrorVariable, nodeMirror.url(QString()));
        setVariable(OpenClawSettings::kNpmRegistryVariable, registry->trimmed());
        setVariable(OpenClawSettings::kGatewayPortVariable, QString::number(port));
        // The packages install fetched are in this cache already, so npm asks the registry for nothing else.
        setVariable("npm_config_cache", mirror.value("KELVARDESK_E2E_NPM_CACHE"));
        setVariable("npm_config_prefer_offline", "true");
        for (const char* name : {"npm_config_update_notifier", "npm_config_fund", "npm_config_audit"})
            setVariable(name, "false");

        services = std::make_unique<OpenClawServices>(OpenClawServiceFactory::create(
            OpenClawSettings::fromEnvironment(), _run.filePath(QStringLiteral("app-data"))));
        // The app looks for the started gateway for two minutes; a cold start on a busy CI machine may take
        // longer (the harness allows three minutes), so the test looks as often for longer.
        repository = std::make_unique<LocalGatewayRepository>(
            *services->installerService, servers, *services->localGatewayService, *services->clock,
            LocalGatewayTimings{.startWait = std::chrono::minutes(3)});
        setup = std::make_unique<SetupViewModel>(*repository, *services->modelService);
        // The setup screen's log, line by line as it grows, stamped with the time into its step.
        QObject::connect(setup.get(), &SetupViewModel::changed, [this] {
            const QStringList lines = setup->outputLogs();
            for (qsizetype i = std::min(_shownLines, lines.size()); i < lines.size(); ++i)
                logLine(lines[i]);
            _shownLines = lines.size();
        });
    }

    void TearDown() override {
        if (HasFailure())
            printGatewayLog();
        stopPrivateNodes();
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it)
            it->second ? qputenv(it->first, *it->second) : qunsetenv(it->first);
        std::printf("[timing] %s\n", _timings.join(QStringLiteral(", ")).toUtf8().constData());
    }

    // Runs one step, printing what it logs as it comes and how long it took. The step is made here, as a
    // task runs up to its first wait as soon as it is made.
    template <typename Make> auto step(const char* name, Make make) {
        _stepName = QLatin1String(name);
        _stepClock.start();
        using T = decltype(runTask(make()));
        if constexpr (std::is_void_v<T>) {
            runTask(make());
            stepDone();
        } else {
            T result = runTask(make());
            stepDone();
            return result;
        }
    }
    void stepDone() {
        const double seconds = _stepClock.elapsed() / 1000.0;
        _timings << QStringLiteral("%1 %2 s").arg(_stepName).arg(seconds, 0, 'f', 1);
        std::printf("[timing] %s: %.1f s\n", _stepName.toUtf8().constData(), seconds);
        std::fflush(stdout);
    }

    void logLine(const QString& line) {
        const double at = _stepClock.elapsed() / 1000.0;
        log << line;
        logTimes << at;
        std::printf("[%s +%.1f s] %s\n", _stepName.toUtf8().constData(), at, line.toUtf8().constData());
        std::fflush(stdout);
    }
    // When into its step the first line starting with the text came; -1 when none did.
    double loggedAt(const QString& start) const {
        for (qsizetype i = 0; i < log.size(); ++i)
            if (log[i].startsWith(start))
                return logTimes[i];
        return -1;
    }

    Json config() const {
        QFile file(QDir(home).filePath(QStringLiteral(".openclaw/openclaw.json")));
        return file.open(QIODevice::ReadOnly) ? Json::parse(file.readAll().toStdString(), nullptr, false)
                                              : Json();
    }
    // The end of the gateway's own log, where CI shows it; the gateway writes no token there.
    void printGatewayLog() const {
        QFile file(_run.filePath(QStringLiteral("app-data/openclaw-gateway.log")));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (qsizetype i = std::max<qsizetype>(0, lines.size() - 40); i < lines.size(); ++i)
            std::printf("[gateway log] %s\n", lines[i].constData());
    }
    QString privateNode() const { return QDir(home).filePath(QStringLiteral(".kelvar/node/bin/node")); }

    // Every process running the private Node: the gateway and whatever it started. The app leaves its gateway
    // running, as a service would run it; the test ends it.
    QList<qint64> privateNodeProcesses() const {
        QList<qint64> found;
        const QString node = QFileInfo(privateNode()).canonicalFilePath();
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool numeric = false;
            const qint64 pid = entry.toLongLong(&numeric);
            if (numeric && !node.isEmpty() &&
                QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == node)
                found << pid;
        }
        return found;
    }
    // Our fake OpenAI-compatible model server, run by the private Node; its port.
    int startModelServer() {
        const QString script =
            QFileInfo(QStringLiteral(KELVARDESK_E2E_HARNESS_PATH)).dir().filePath(QStringLiteral("fake-model-server.mjs"));
        const QString portFile = _run.filePath(QStringLiteral("model.port"));
        modelServer.start(privateNode(), {script, QStringLiteral("--port-file"), portFile});
        for (int i = 0; i < 100 && !QFileInfo(portFile).size(); ++i)
            QThread::msleep(100);
        QFile file(portFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
    }

    void stopPrivateNodes() {
        for (const int signal : {SIGTERM, SIGKILL}) {
            for (const qint64 pid : privateNodeProcesses())
                ::kill(pid_t(pid), signal);
            for (int i = 0; i < 60 && !privateNodeProcesses().isEmpty(); ++i)
                QThread::msleep(250);
            if (privateNodeProcesses().isEmpty())
                return;
        }
    }

    static QString linuxArchiveName() {
        return QStringLiteral("node-%1-linux-%2.tar.gz")
            .arg(QLatin1String(OpenClawInstallerServiceImpl::kNodeRelease),
                 OpenClawInstallerServiceImpl::nodeArchitecture(QSysInfo::currentCpuArchitecture()));
    }

    static std::optional<QString> outputOf(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        if (!process.waitForFinished(300'000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // The NAME=value lines the harness prints for a command.
    static QHash<QString, QString> harnessValues(const QStringList& arguments) {
        QHash<QString, QString> values;
        const QString output =
            outputOf(QStringLiteral(KELVARDESK_E2E_HARNESS_PATH), arguments).value_or(QString());
        for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (const qsizetype equals = line.indexOf(QLatin1Char('=')); equals > 0)
                values.insert(line.left(equals), line.mid(equals + 1).trimmed());
        return values;
    }
    static int freePort() {
        QTcpServer probe;
        probe.listen(QHostAddress::Any, 0);
        return probe.serverPort();
    }

    void setVariable(const char* name, const QString& value) {
        remember(name);
        qputenv(name, value.toUtf8());
    }
    void unsetVariable(const char* name) {
        remember(name);
        qunsetenv(name);
    }
    void remember(const char* name) {
        _saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                                  : std::nullopt);
    }

    QString home;
    int port = 0;
    QDir mirrorFolder;
    MediaServer nodeMirror;
    TempDeviceIdentity identity;
    TempStorage storage;
    ServerRepository servers{*storage};
    std::unique_ptr<OpenClawServices> services;
    std::unique_ptr<LocalGatewayRepository> repository;
    std::unique_ptr<SetupViewModel> setup;
    QProcess modelServer;
    QStringList log;
    QList<double> logTimes;

private:
    QDir _run;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> _saved;
    QString _stepName;
    QElapsedTimer _stepClock;
    QStringList _timings;
    qsizetype _shownLines = 0;
};

// The flow the setup screens drive, through their view models: from an empty home to "/setup_model", then a
// provider pointed at our fake model server passes the test conversation and the chat works.
TEST_F(LocalGatewaySetupTest, FromNothingToASavedGatewayWithAModel) {
    QElapsedTimer wall;
    wall.start();
    step("detect", [&] { return setup->initAsync(); });
    EXPECT_EQ(setup->phase(), LocalSetupPhase::needsInstall) << setup->errorMessageText().toStdString();
    EXPECT_EQ(repository->status(), LocalGatewayStatus::notInstalled());

    ASSERT_TRUE(step("install", [&] { return setup->installAsync(); })) << setup->errorMessageText().toStdString();
    const QString version = setup->installedVersion().value_or(QString());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^v?\\d+\\.\\d+\\.\\d+")).match(version).hasMatch())
        << version.toStdString();
    std::printf("[timing] install: Node.js ready after %.1f s, OpenClaw %s after the rest\n",
                loggedAt(QStringLiteral("Node.js 安装完成")), version.toUtf8().constData());
    EXPECT_TRUE(log.contains(QStringLiteral("未检测到 Node.js，正在从国内镜像下载...")));
    EXPECT_TRUE(log.contains(QStringLiteral("Node.js 安装完成: ") + privateNode()));
    const QString release =
        QStringLiteral("/%1/").arg(QLatin1String(OpenClawInstallerServiceImpl::kNodeRelease));
    EXPECT_EQ(nodeMirror.paths, QStringList({release + linuxArchiveName(), release + "SHASUMS256.txt"}));
    // The release's npm came along as the link it is in the archive, and installed OpenClaw into the user's
    // own prefix.
    EXPECT_TRUE(QFileInfo(QDir(home).filePath(".kelvar/node/bin/npm")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(QDir(home).filePath(".kelvar/npm/bin/openclaw")));
    EXPECT_EQ(repository->status(), LocalGatewayStatus::installedNotRunning());

    step("detectAfterInstall", [&] { return setup->detectAfterInstallAsync(); });
    EXPECT_EQ(setup->phase(), LocalSetupPhase::needsStart);

    ASSERT_TRUE(step("startGateway", [&] { return setup->startGatewayAsync(); }))
        << setup->errorMessageText().toStdString();
    EXPECT_EQ(log.last(), QStringLiteral("OpenClaw 网关已启动（端口 %1）").arg(port));
    // Without a service manager the gateway runs in the background instead: a start that works says nothing
    // of failing on the way.
    EXPECT_TRUE(log.filter(QStringLiteral("网关启动失败")).isEmpty()) << log.join('\n').toStdString();
    const QString address = QStringLiteral("127.0.0.1:%1").arg(port);
    EXPECT_EQ(repository->status(), (LocalGatewayStatus{true, true, port, address}));
    const Json gateway = config().value("gateway", Json::object());
    const QString token = stringAt(gateway.value("auth", Json::object()), "token");
    EXPECT_EQ(token.size(), 43);
    EXPECT_EQ(stringAt(gateway, "bind"), "lan");

    // No model yet: the screen goes on to "/setup_model".
    const LocalConnectResult connected = step("connectLocal", [&] { return setup->connectLocalAsync(); });
    EXPECT_EQ(connected, (LocalConnectResult{LocalConnectStatus::saved, false, std::nullopt}))
        << connected.toString().toStdString();
    ASSERT_TRUE(servers.selectedServer().has_value());
    const ServerConfig server = *servers.selectedServer();
    EXPECT_EQ(server.name, "本机网关");
    EXPECT_EQ(server.host, "127.0.0.1");
    EXPECT_EQ(server.port, port);
    EXPECT_EQ(server.token, token);
    EXPECT_EQ(server.authMode, "token");
    ASSERT_EQ(servers.servers().size(), 1);
    EXPECT_TRUE(servers.servers().first().isDefault);
    const auto probed =
        step("probe", [&] { return probeOnceStarted(GatewayConnectConfig::fromServer(server), identity.provider()); });
    EXPECT_TRUE(probed.ok) << probed.error->code.toStdString() << ": " << probed.error->message.toStdString();
    // Run again, the entry is refreshed, not added twice.
    const Result<std::optional<ServerConfig>> again =
        step("ensureLocalServerAdded again", [&] { return repository->ensureLocalServerAdded(); });
    ASSERT_TRUE(again.isOk() && again.value().has_value());
    EXPECT_EQ(again.value()->id, server.id);
    EXPECT_EQ(servers.servers().size(), 1);

    // The model setup screen: a provider of our own at the fake model server, any model id, any key.
    const int modelPort = startModelServer();
    ASSERT_GT(modelPort, 0) << "the fake model server did not start";
    GatewayRepository gatewayRepository(identity.provider());
    // The first reply of a fresh workspace takes 5 to 9 s on a quiet machine, but half a minute and more on a
    // busy one, before the model is even asked: the test allows for that beyond the app's 30 s.
    SetupModelViewModel setupModel(gatewayRepository, servers, SetupModelTimings{.verification = std::chrono::minutes(2)});
    const QString modelBase = QStringLiteral("http://127.0.0.1:%1").arg(modelPort);
    const bool verified = step("saveModelConfig", [&] {
        return setupModel.saveModelConfigAsync({"kelvar-fake", modelBase + "/v1/", "any-model", "sk-anything"});
    });
    ASSERT_TRUE(verified) << setupModel.errorMessageText().toStdString();
    EXPECT_EQ(setupModel.phase(), SetupModelPhase::success);
    const Json written = config();
    EXPECT_EQ(written["agents"]["defaults"]["model"]["primary"], "kelvar-fake/any-model");
    EXPECT_EQ(written["models"]["providers"]["kelvar-fake"]["baseUrl"], (modelBase + "/v1").toStdString());
    // The test message left nothing behind: its session is gone and the first conversation is empty.
    const QString mainKey = runTask(gatewayRepository.mainSessionKey());
    const Json mainParams{{"sessionKey", mainKey.toStdString()}, {"limit", 10}};
    const Json mainHistory =
        runTask(gatewayRepository.requestKnown(QStringLiteral("chat.history"), mainParams));
    EXPECT_EQ(mainHistory.value("messages", Json::array()).size(), 0u)
        << mainHistory.value("messages", Json()).dump();
    for (const GatewaySessionEntry& session : runTask(gatewayRepository.listSessions()).sessions)
        EXPECT_FALSE(session.key.contains(QLatin1String("setup_"))) << session.key.toStdString();

    // On "/index" a chat works with the model just set.
    QSignalSpy replies(&gatewayRepository, &GatewayRepository::pendingRunEvent);
    step("chat", [&] { return gatewayRepository.sendChatMessage(QStringLiteral("你好")); });
    ASSERT_TRUE(replies.wait(60'000)) << "no reply to the chat";
    EXPECT_EQ(replies.first().first().toString(), QStringLiteral("配置测试成功"));

    // A model server that refuses the key.
    const bool refused = step("saveModelConfig 401", [&] {
        return setupModel.saveModelConfigAsync({"kelvar-fake", modelBase + "/401/v1", "any-model", "sk-wrong"});
    });
    EXPECT_FALSE(refused);
    EXPECT_EQ(setupModel.errorMessageText(), QStringLiteral("API Key 无效，请检查后重试"));
    std::printf("[timing] from an empty home to a verified model and a chat: %.1f s\n", wall.elapsed() / 1000.0);

    OpenClawModelService& models = *services->modelService;
    step("addModel", [&] {
        return models.addModel("kelvar-test", "test-model", "Test Model", "http://127.0.0.1:9/v1", "sk-test");
    });
    const QList<OpenClawModel> loaded = step("loadModels", [&] { return models.loadModels(); });
    EXPECT_TRUE(loaded.contains(OpenClawModel{"kelvar-test", "test-model", "Test Model", false, {"text"}}))
        << loaded.size() << " models";

    // The setup's log is shown on screen: it carries no token.
    for (const QString& line : log)
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
}

} // namespace
