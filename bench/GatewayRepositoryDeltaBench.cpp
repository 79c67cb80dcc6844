// Streamed replies through the repository's event handling: how the cost of one delta grows with the reply.
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "data/service/GatewaySession.h"
#include "support/FakeSpeechSynthesis.h"
#include "support/TempStorage.h"
#include "ui/view_model/ChatViewModel.h"
#include "ui/view_model/Notices.h"
#include "util/DeviceIdentity.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

namespace {

enum class Listener { None, KeepsEachMessage, ChatViewModel };
// A fast stream: this many deltas arrive between two frames of the chat list.
constexpr int kDeltasPerFrame = 64;

// A repository whose session pushes are driven by hand: the factory hands the push callback out.
struct DrivenRepository {
    GatewayRepository repo;
    GatewayPushHandler push;
    int emitted = 0;
    // The last change, kept as a listener that keeps what it is given would keep it.
    std::optional<ChatReplyDelta> held;
    bool holding = false;
    // The chat screen's view model listening, as in the app.
    TempStorage storage;
    ServerRepository servers{*storage};
    Notices notices;
    FakeSpeechSynthesis speech;
    std::unique_ptr<ChatViewModel> chat;

    DrivenRepository() {
        repo.setSessionFactory([this](const GatewayConnectConfig& c, GatewayPushHandler onPush,
                                      GatewayDisconnectHandler onDisconnect) {
            push = onPush;
            GatewayTimings timings;
            timings.backoffInitial = std::chrono::hours(1); // no reconnect during the run
            return std::make_unique<GatewaySession>(c.url, GatewaySession::Credentials{}, c.toGatewayOptions(),
                                                    std::nullopt, onPush, onDisconnect, timings,
                                                    [] { return DeviceIdentity(); });
        });
        QObject::connect(&repo, &GatewayRepository::replyDelta, [this](const ChatReplyDelta& m) {
            ++emitted;
            if (holding)
                held = m;
        });
        GatewayConnectConfig config;
        config.url = QStringLiteral("ws://127.0.0.1:1"); // refused at once: the session is adopted anyway
        auto task = repo.connect(config);
        while (!task.isReady())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

void BM_StreamedDeltas(benchmark::State& state) {
    const int deltas = int(state.range(0));
    DrivenRepository driven;
    const Listener listener = Listener(state.range(1));
    driven.holding = listener == Listener::KeepsEachMessage;
    if (listener == Listener::ChatViewModel)
        driven.chat = std::make_unique<ChatViewModel>(driven.repo, driven.servers, driven.notices, driven.speech);
    Json piece = Json::parse(R"({"runId":"","state":"delta","deltaText":"流式回复的一小段文字。"})");
    int run = 0;
    for (auto _ : state) {
        piece["runId"] = "run-" + std::to_string(++run); // each iteration is a fresh reply
        const GatewayPushEvent event{QStringLiteral("chat"), piece};
        for (int i = 0; i < deltas; ++i) {
            driven.push(event);
            if (driven.chat && i % kDeltasPerFrame == 0)
                driven.chat->flushPending();
        }
    }
    if (driven.emitted != run * deltas)
        state.SkipWithError("a delta was not emitted");
    state.SetItemsProcessed(state.iterations() * deltas);
    state.counters["us_per_delta"] = benchmark::Counter(
        double(state.iterations() * deltas), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}
// Second argument, the listener: 0 none; 1 one that keeps the last change it was given; 2 the chat screen's
// view model, drawing a frame every kDeltasPerFrame deltas.
BENCHMARK(BM_StreamedDeltas)->ArgsProduct({{1000, 10000, 40000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
