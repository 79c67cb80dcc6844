// Streamed replies through the repository's event handling: how the cost of one delta grows with the reply.
#include "data/repository/GatewayRepository.h"
#include "data/service/GatewaySession.h"
#include "util/DeviceIdentity.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <optional>

namespace {

// A repository whose session pushes are driven by hand: the factory hands the push callback out.
struct DrivenRepository {
    GatewayRepository repo;
    GatewayPushHandler push;
    int emitted = 0;
    // The last message, kept as the chat screen keeps it until its next frame.
    std::optional<ChatMessage> held;
    bool holding = false;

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
        QObject::connect(&repo, &GatewayRepository::messageEvent, [this](const ChatMessage& m) {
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
    driven.holding = state.range(1) != 0;
    Json piece = Json::parse(R"({"runId":"","state":"delta","deltaText":"流式回复的一小段文字。"})");
    int run = 0;
    for (auto _ : state) {
        piece["runId"] = "run-" + std::to_string(++run); // each iteration is a fresh reply
        const GatewayPushEvent event{QStringLiteral("chat"), piece};
        for (int i = 0; i < deltas; ++i)
            driven.push(event);
    }
    if (driven.emitted != run * deltas)
        state.SkipWithError("a delta was not emitted");
    state.SetItemsProcessed(state.iterations() * deltas);
    state.counters["us_per_delta"] = benchmark::Counter(
        double(state.iterations() * deltas), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}
// Second argument 1: a listener keeps the last message, so the next delta cannot grow the shared text in
// place.
BENCHMARK(BM_StreamedDeltas)->ArgsProduct({{1000, 10000, 40000}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
