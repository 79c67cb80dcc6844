/*
 * Drives SetupViewModel through local setup against in-memory doubles of the gateway service, the
 * installer and the model store, and checks the status card, busy flag and log after each step.
 * The fixture builds the doubles first, so the repository and view model bind to them and to a
 * temporary server store. card() snapshots the six visible fields, so one comparison checks a
 * whole state. The tests cover the full path from detection to saving the local server, failures
 * that end in the error phase, connects while the gateway is offline, the five-line log view and
 * joined init detections.
 */
#include "ui/view_model/SetupViewModel.h"

#include "data/repository/LocalGatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "data/service/LocalGatewayService.h"
#include "data/service/OpenClawInstallerService.h"
#include "data/service/OpenClawModelService.h"
#include "support/FakePlatform.h"
#include "support/RunTask.h"
#include "support/TempStorage.h"

#include <QCoroTimer>
#include <gtest/gtest.h>

namespace {

// OpenClaw on a machine the test makes up: installed or not, its gateway up or not, and what starting it
// does.
class MachineGateway : public LocalGatewayService {
public:
    // installed is read by isOpenClawInstalled and running by queryGatewayStatus. The installer
    // sets installed and startGateway sets running, so these two flags carry state between the
    // steps of a test.
    bool installed = false;
    bool running = false;
    // Whether a start brings the port up; the start's own console lines.
    bool startWorks = true;
    QStringList startLines{"gateway: listening"};
    // Counts isOpenClawInstalled calls, so the init test can tell a joined detection (one call)
    // from a fresh one (another call).
    int detections = 0;

    QCoro::Task<bool> isOpenClawInstalled() override {
        ++detections;
        co_await QCoro::sleepFor(
            std::chrono::milliseconds(1)); // as slow as a real process, for joined detections
        co_return installed;
    }
    // A running gateway answers on port 18789, which the ready card, the start log line and the
    // saved server address all quote.
    QCoro::Task<LocalGatewayServiceStatus> queryGatewayStatus() override {
        co_return running ? LocalGatewayServiceStatus::running(18789) : LocalGatewayServiceStatus::stopped();
    }
    // Logs each start line before setting running, so these lines come before the view model's own
    // start message. It returns 0 even when startWorks is false, which leaves the unanswered port
    // to be found by the check that follows.
    QCoro::Task<int> startGateway(OpenClawLog log) override {
        for (const QString& line : startLines)
            log(line);
        running = startWorks;
        co_return 0;
    }
    QCoro::Task<LocalGatewayCredentials> readGatewayCredentials() override {
        co_return LocalGatewayCredentials{.token = QStringLiteral("tok")};
    }
};

// The install logs one line. A zero exitCode marks the shared gateway installed, so the next
// detection finds the install.
class MachineInstaller : public OpenClawInstallerService {
public:
    MachineGateway& gateway;
    // Any nonzero value fails installOpenClaw and leaves the gateway uninstalled; the failure test
    // sets 1, which the expected error text quotes.
    int exitCode = 0;
    explicit MachineInstaller(MachineGateway& gateway) : gateway(gateway) {}

    QCoro::Task<QString> ensureNode(OpenClawLog log) override {
        log(QStringLiteral("Node.js 安装完成: /node"));
        co_return QStringLiteral("/node");
    }
    QCoro::Task<int> installOpenClaw(QString, OpenClawLog log) override {
        log(QStringLiteral("added 1 package"));
        gateway.installed = exitCode == 0;
        co_return exitCode;
    }
    // The fixed version returned here appears in the installed card's text and in the last install
    // log line.
    QCoro::Task<std::optional<QString>> verifyInstall() override { co_return QStringLiteral("2026.9.6"); }
};

// loadModels returns the listed models, or throws AppException when unreadable is set; the other
// calls do nothing.
class ListedModels : public OpenClawModelService {
public:
    QList<OpenClawModel> models;
    bool unreadable = false;

    QCoro::Task<QList<OpenClawModel>> loadModels() override {
        if (unreadable)
            throw AppException(QStringLiteral("配置文件无法解析"));
        const QList<OpenClawModel> copy = models; // g++ 12 moves from a member named in co_return
        co_return copy;
    }
    QCoro::Task<void> addModel(QString, QString, QString, QString, QString) override { co_return; }
    QCoro::Task<void> deleteModel(OpenClawModel) override { co_return; }
    QCoro::Task<QList<OpenClawProvider>> fetchAvailableProviders() override { co_return {}; }
};

// What the status card and the button show.
struct Card {
    QString phase, title, text, tone, action;
    bool busy;
    // The defaulted equality compares all six fields, so one EXPECT_EQ checks a whole card.
    bool operator==(const Card&) const = default;
};

// gtest finds this by argument lookup and uses it in failure messages: the fields joined by " | ",
// with " busy" appended when busy is set.
void PrintTo(const Card& c, std::ostream* os) {
    *os << (QStringList{c.phase, c.title, c.text, c.tone, c.action}.join(" | ") + (c.busy ? " busy" : ""))
               .toStdString();
}

class SetupViewModelTest : public ::testing::Test {
public:
    // Members are built in declaration order: storage before servers, the doubles before
    // repository, and repository and models before vm. Every reference passed to a constructor is
    // therefore to an object that already exists.
    TempStorage storage;
    ServerRepository servers{*storage};
    MachineGateway gateway;
    MachineInstaller installer{gateway};
    ListedModels models;
    FakeClock clock;
    LocalGatewayRepository repository{installer, servers, gateway, clock};
    SetupViewModel vm{repository, models};

    Card card() const {
        return {vm.phaseName(),  vm.statusTitle(), vm.statusText(),
                vm.statusTone(), vm.actionLabel(), vm.busy()};
    }
};

TEST_F(SetupViewModelTest, FirstStartInstallsDetectsAgainStartsAndSavesTheGateway) {
    // Before initAsync runs, the view model already shows the detecting phase, busy, with no
    // action label.
    EXPECT_EQ(card(), (Card{"detecting", "正在检测环境", "检查本机是否已安装并运行 OpenClaw。", "primary", "",
                            true}));

    runTask(vm.initAsync());
    EXPECT_EQ(card(), (Card{"needsInstall", "需要安装 OpenClaw",
                            "将使用国内镜像自动安装 Node.js 与 OpenClaw。", "primary", "自动安装", false}));
    EXPECT_EQ(vm.outputLogs(), QStringList({"正在检测本机 OpenClaw...", "未检测到 OpenClaw，需要安装"}));

    // A card is recorded only when the phase name changes, so repeated changed signals within one
    // phase count once. The two entries expected are installing and then installed.
    QList<Card> seen;
    QObject::connect(&vm, &SetupViewModel::changed, [&] {
        if (seen.isEmpty() || seen.last().phase != vm.phaseName())
            seen << card();
    });
    EXPECT_TRUE(runTask(vm.installAsync()));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], (Card{"installing", "正在安装 OpenClaw", "安装过程可能需要几分钟，请保持网络连接。",
                             "primary", "", true}));
    EXPECT_EQ(card(), (Card{"installed", "安装完成", "OpenClaw 2026.9.6 已安装，接下来会检测网关。",
                            "success", "继续检测", false}));
    EXPECT_TRUE(vm.outputLogs().contains("added 1 package"));
    EXPECT_EQ(vm.outputLogs().last(), "OpenClaw 2026.9.6 安装完成");

    // The detection after install starts the log afresh: its two lines replace the whole install
    // output.
    runTask(vm.detectAfterInstallAsync());
    EXPECT_EQ(card(), (Card{"needsStart", "需要启动 OpenClaw", "已安装 OpenClaw，但本机网关暂未运行。",
                            "warning", "启动 OpenClaw", false}));
    EXPECT_EQ(vm.outputLogs(), QStringList({"正在检测本机 OpenClaw...", "已安装 OpenClaw，但网关未运行"}));

    EXPECT_TRUE(runTask(vm.startGatewayAsync()));
    EXPECT_EQ(card(), (Card{"ready", "本机 OpenClaw 已就绪", "检测到网关端口 18789，可以直接开始使用。",
                            "success", "开始使用", false}));
    // The start does not clear the log: the detection's lines stay above the gateway's.
    EXPECT_EQ(vm.outputLogs(), QStringList({"正在检测本机 OpenClaw...", "已安装 OpenClaw，但网关未运行",
                                            "gateway: listening", "OpenClaw 网关已启动（端口 18789）"}));

    // With no models listed, the first connect saves the server but reports false for models, and
    // logs that models still need configuring.
    const LocalConnectResult result = runTask(vm.connectLocalAsync());
    EXPECT_EQ(result, (LocalConnectResult{LocalConnectStatus::saved, false, std::nullopt}));
    EXPECT_EQ(result.toString(), "LocalConnectResult(saved)");
    ASSERT_TRUE(servers.selectedServer());
    EXPECT_EQ(servers.selectedServer()->name, "本机网关");
    // mid(4) skips the two detection lines and two start lines kept from before the connect.
    EXPECT_EQ(vm.outputLogs().mid(4), QStringList({"已添加本机网关: 本机网关 (127.0.0.1:18789)",
                                                   "未检测到已配置模型，需要完成模型配置"}));
    // With one model listed, a second connect again reports saved, and now reports true for
    // models, logging the count 1.
    models.models = {OpenClawModel{"deepseek", "deepseek-chat"}};
    EXPECT_EQ(runTask(vm.connectLocalAsync()),
              (LocalConnectResult{LocalConnectStatus::saved, true, std::nullopt}));
    EXPECT_EQ(vm.outputLogs().last(), "检测到已配置模型 1 个");
}

// All cases run on the same fixture one after another, so what one case sets stays for the next.
// Each step must return false and leave the error card, showing that case's text, with the action
// for retrying.
TEST_F(SetupViewModelTest, FailuresEndInTheErrorPhaseWithTheirText) {
    const struct {
        const char* name;
        std::function<bool(SetupViewModelTest&)> step;
        const char* text;
    } cases[] = {
        {"install fails",
         [](SetupViewModelTest& t) {
             t.installer.exitCode = 1;
             return runTask(t.vm.installAsync());
         },
         "Exception: OpenClaw 安装失败（exit code 1）"},
        {"the port never answers",
         [](SetupViewModelTest& t) {
             t.gateway.installed = true;
             t.gateway.startWorks = false;
             return runTask(t.vm.startGatewayAsync());
         },
         "网关启动后仍无法连接，请稍后重试"},
        {"models unreadable after saving",
         [](SetupViewModelTest& t) {
             // The gateway is up, so the server is saved before loading the models throws. The
             // step returns whether the status is saved, and false is expected.
             t.gateway.installed = t.gateway.running = true;
             t.models.unreadable = true;
             return runTask(t.vm.connectLocalAsync()).status == LocalConnectStatus::saved;
         },
         "已保存本机网关，但读取模型配置失败：Exception: 配置文件无法解析"},
    };
    for (const auto& c : cases) {
        SetupViewModelTest& t = *this;
        // c.name labels any failure with the case that produced it.
        EXPECT_FALSE(c.step(t)) << c.name;
        EXPECT_EQ(card(), (Card{"error", "处理失败", QString::fromUtf8(c.text), "danger", "重试", false}))
            << c.name;
    }
    // The server saved before the models were read stays saved.
    EXPECT_EQ(servers.servers().size(), 1);
}

// A connect while the gateway is down saves nothing, returns gatewayOffline with a reason that
// depends on whether the CLI was found, and moves the phase to needsStart.
TEST_F(SetupViewModelTest, AnOfflineGatewayAtConnectAsksForAStartAndSaysWhy) {
    const struct {
        bool installed;
        const char* message;
    } cases[] = {
        {true, "本机网关未在线：已安装 OpenClaw，端口探测结果：未发现在监听的网关端口"},
        {false, "本机网关未在线：未检测到 OpenClaw CLI（openclaw --version 执行失败）"},
    };
    for (const auto& c : cases) {
        gateway.installed = c.installed;
        runTask(vm.detectAsync());
        const LocalConnectResult result = runTask(vm.connectLocalAsync());
        EXPECT_EQ(result, (LocalConnectResult{LocalConnectStatus::gatewayOffline, false,
                                              QString::fromUtf8(c.message)}));
        EXPECT_EQ(result.toString(), QStringLiteral("LocalConnectResult(gatewayOffline, ") + c.message + ")");
        EXPECT_EQ(vm.phase(), LocalSetupPhase::needsStart);
        EXPECT_TRUE(servers.servers().isEmpty());
    }
}

// Six start lines make nine log entries: two detection lines, six gateway lines and the start
// message. visibleLogs keeps the last five, from "3" to the message.
TEST_F(SetupViewModelTest, TheLogBoxShowsTheLastFiveLines) {
    gateway.installed = true;
    gateway.startLines = {"1", "2", "3", "4", "5", "6"};
    runTask(vm.detectAsync());
    runTask(vm.startGatewayAsync());
    EXPECT_EQ(vm.outputLogs().size(), 9);
    EXPECT_EQ(vm.visibleLogs(), QStringList({"3", "4", "5", "6", "OpenClaw 网关已启动（端口 18789）"}));
}

// Both initAsync calls are made before either is awaited, and the double's 1 ms sleep keeps the
// first detection pending, so they share one detection. A third call made after both have finished
// detects again, which makes two.
TEST_F(SetupViewModelTest, InitJoinsTheDetectionItStartedAndEveryLaterInitDetectsAfresh) {
    QCoro::Task<void> first = vm.initAsync();
    QCoro::Task<void> second = vm.initAsync();
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(gateway.detections, 1);
    runTask(vm.initAsync());
    EXPECT_EQ(gateway.detections, 2);
}

} // namespace
