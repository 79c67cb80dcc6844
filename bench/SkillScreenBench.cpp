// The skill screen in a real window over a gateway listing thousands of skills: how long the list takes to
// show, and the longest the window goes without answering while the list loads, while the rest of the
// gateway's state changes under it, and while one skill is switched. The window answers when a 5 ms timer of
// its thread fires: the longest gap between two of its ticks is the longest the window was deaf. Run it
// under a display (Xvfb).
#include "QuickBenchMain.h"
#include "app/Application.h"
#include "app/Providers.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/FakeGateway.h"
#include "support/WindowDriver.h"
#include "ui/view_model/Router.h"
#include "ui/view_model/SkillViewModel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <sys/resource.h>

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop until done() holds or the time is up; false when it is up.
bool runUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The longest gap between two ticks of a 5 ms timer on the window's thread.
class DeafnessWatch {
public:
    DeafnessWatch() {
        _tick.setTimerType(Qt::PreciseTimer);
        _tick.setInterval(5);
        QObject::connect(&_tick, &QTimer::timeout, [this] { _worst = std::max(_worst, _since.restart()); });
    }
    void start() {
        _worst = 0;
        _since.start();
        _tick.start();
    }
    qint64 stop() {
        _tick.stop();
        return std::max(_worst, _since.elapsed());
    }

private:
    QTimer _tick;
    QElapsedTimer _since;
    qint64 _worst = 0;
};

// One measured stretch of a benchmark: its time, the window's longest deafness and the CPU spent.
class Measured {
public:
    explicit Measured(DeafnessWatch& deaf) : _deaf(deaf), _cpuBefore(cpuSeconds()) {
        _deaf.start();
        _clock.start();
    }
    void finish(benchmark::State& state) {
        state.SetIterationTime(_clock.elapsed() / 1000.0);
        state.counters["deaf_ms"] = double(_deaf.stop());
        state.counters["cpu_ms"] = (cpuSeconds() - _cpuBefore) * 1000;
    }

private:
    DeafnessWatch& _deaf;
    double _cpuBefore;
    QElapsedTimer _clock;
};

Json skillsOf(int count) {
    Json skills = Json::array();
    for (int i = 0; i < count; ++i)
        skills.push_back({{"skillKey", "skill-" + std::to_string(i)},
                          {"name", "技能 " + std::to_string(i)},
                          {"description", "第 " + std::to_string(i) + " 个技能的说明，两行以内。"},
                          {"eligible", i % 3 != 0},
                          {"disabled", i % 7 == 0}});
    return skills;
}

// The app connected to a scripted gateway that lists count skills, on its chat screen.
struct SkillWindow {
    QTemporaryDir data;
    FakeGateway gateway;
    Json skills;
    Application app;
    QQuickWindow* window = nullptr;

    bool open(benchmark::State& state, int count) {
        skills = skillsOf(count);
        gateway.hello["features"]["methods"] = {"chat.send", "skills.status", "skills.update"};
        gateway.methods["skills.status"] = [this](const Json& r) {
            return FakeGateway::ok(r, {{"workspaceDir", "/w"}, {"agentId", "main"}, {"skills", skills}});
        };
        gateway.methods["skills.update"] = [this](const Json& r) {
            for (Json& skill : skills)
                if (skill["skillKey"] == r["params"]["skillKey"])
                    skill["disabled"] = !r["params"]["enabled"].get<bool>();
            return FakeGateway::ok(r, {{"ok", true}});
        };
        gateway.methods["sessions.list"] = [](const Json& r) {
            return FakeGateway::ok(
                r,
                {{"sessions", {{{"key", "agent:main:main"}, {"displayName", "Main"}, {"agentId", "main"}}}}});
        };
        qputenv("KELVARDESK_DATA_DIR", data.path().toUtf8());
        if (!app.start()) {
            state.SkipWithError("the application did not start");
            return false;
        }
        window = qobject_cast<QQuickWindow*>(app.engine().rootObjects().value(0));
        app.providers().serverRepository().addServer(ServerConfig{
            .id = "b", .name = "bench", .host = "127.0.0.1", .port = gateway.port(), .token = "t"});
        app.providers().router().go("/");
        if (!runUntil([&] { return repo().connected() && !repo().historyLoading(); }, 10000)) {
            state.SkipWithError("the gateway did not connect");
            return false;
        }
        runFor(500);
        return true;
    }
    GatewayRepository& repo() { return app.providers().gatewayRepository(); }
    SkillViewModel& skillViewModel() { return app.providers().skillViewModel(); }
    // Goes to the skill screen and waits until its list stands and the load is over.
    void showList() {
        app.providers().router().go("/skill");
        runUntil([&] { return tile(1) && !repo().skillsLoading(); }, 60000);
        runFor(300);
    }
    QQuickItem* tile(int i) const {
        return WindowDriver(window).find(QStringLiteral("skillTile:skill-%1").arg(i));
    }
};

// From going to the skill screen until its first rows are drawn.
void BM_SkillListShows(benchmark::State& state) {
    SkillWindow skills;
    if (!skills.open(state, int(state.range(0))))
        return;
    DeafnessWatch deaf;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Measured measured(deaf);
        skills.app.providers().router().go("/skill");
        const bool shown = runUntil([&] { return skills.tile(1) && skills.tile(1)->isVisible(); }, 60000);
        const double shownSeconds = clock.elapsed() / 1000.0;
        // The rest of the load, until nothing is left to do.
        runUntil([&] { return !skills.repo().skillsLoading(); }, 60000);
        runFor(300);
        measured.finish(state);
        state.SetIterationTime(shownSeconds);
        if (!shown)
            state.SkipWithError("the list did not show within a minute");
    }
}
BENCHMARK(BM_SkillListShows)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// The skill screen showing the list while the session list arrives 20 times and the open session changes
// 20 times: none of it is the skills' business.
void BM_GatewayChangesUnderSkillList(benchmark::State& state) {
    SkillWindow skills;
    if (!skills.open(state, int(state.range(0))))
        return;
    skills.showList();
    DeafnessWatch deaf;
    for (auto _ : state) {
        Measured measured(deaf);
        for (int i = 0; i < 20; ++i) {
            skills.repo().switchSession(i % 2 ? QStringLiteral("agent:main:main")
                                              : QStringLiteral("agent:main:b"));
            auto listed = skills.repo().listSessions();
            runUntil([&] { return listed.isReady(); }, 10000);
        }
        measured.finish(state);
    }
}
BENCHMARK(BM_GatewayChangesUnderSkillList)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// One skill switched on the screen, from the click until the gateway's answer is shown.
void BM_SwitchOneSkill(benchmark::State& state) {
    SkillWindow skills;
    if (!skills.open(state, int(state.range(0))))
        return;
    skills.showList();
    DeafnessWatch deaf;
    for (auto _ : state) {
        bool answered = false;
        const QMetaObject::Connection done =
            QObject::connect(&skills.skillViewModel(), &SkillViewModel::updated, [&] { answered = true; });
        Measured measured(deaf);
        WindowDriver(skills.window)
            .click(WindowDriver(skills.window).find("skillTileSwitch", skills.tile(1)));
        runUntil([&] { return answered; }, 60000);
        runFor(100);
        measured.finish(state);
        QObject::disconnect(done);
    }
}
BENCHMARK(BM_SwitchOneSkill)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return runQuickBenchmarks(argc, argv);
}
