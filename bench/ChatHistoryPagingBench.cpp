// A long conversation read back from its newest message to its first, as a reader scrolling to the top does:
// the chat list of the app's view model fed by the repository from a scripted gateway on 127.0.0.1 that pages
// "chat.history" as the real one does. Reports the time until the first message of the session is in the
// list, the pages it took and the time per page.
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/FakeGateway.h"
#include "support/FakeSpeechSynthesis.h"
#include "support/QuickSessionFactory.h"
#include "support/TempStorage.h"
#include "ui/view_model/ChatViewModel.h"
#include "ui/view_model/Notices.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

Json transcriptOf(int length) {
    Json transcript = Json::array();
    for (int i = 0; i < length; ++i)
        transcript.push_back(
            {{"role", i % 2 ? "assistant" : "user"},
             {"content",
              {{{"type", "text"}, {"text", "第 " + std::to_string(i) + " 条消息，**带一点** `markdown`。"}}}},
             {"__openclaw", {{"id", "m" + std::to_string(i)}}}});
    return transcript;
}

// Lets the event loop run until done says so; false after ten seconds.
template <typename Done> bool runUntil(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

void BM_ReachTheFirstMessage(benchmark::State& state) {
    const int length = int(state.range(0));
    FakeGateway gateway;
    const Json transcript = transcriptOf(length);
    gateway.methods["chat.history"] = [&](const Json& r) {
        return FakeGateway::ok(r, FakeGateway::historyPage(r, transcript));
    };
    gateway.methods["sessions.list"] = [](const Json& r) {
        return FakeGateway::ok(r, {{"sessions", Json::array()}});
    };
    TempStorage storage;
    ServerRepository servers(*storage);
    Notices notices;
    FakeSpeechSynthesis speech;
    const ServerConfig server{
        .id = "1", .name = "gw", .host = "127.0.0.1", .port = gateway.port(), .token = "t"};
    int pages = 0;
    double totalPages = 0;
    double totalMs = 0;
    for (auto _ : state) {
        GatewayRepository repo;
        repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, '\x09'))));
        ChatViewModel viewModel(repo, servers, notices, speech);
        const QList<ChatDisplayMessage>& shown = viewModel.messages()->messages();
        QElapsedTimer clock;
        clock.start();
        repo.connect(GatewayConnectConfig::fromServer(server));
        // Each page is asked for once the one before it is in the list, as the screen asks at its top.
        pages = 1;
        const bool reached = runUntil([&] {
            if (!shown.isEmpty() && shown.first().id == QLatin1String("m0"))
                return true;
            if (!shown.isEmpty() && !repo.historyLoading() && !repo.olderHistoryLoading() &&
                repo.hasOlderHistory()) {
                ++pages;
                viewModel.loadOlderMessages();
            }
            return false;
        });
        state.SetIterationTime(clock.elapsed() / 1000.0);
        totalMs += double(clock.elapsed());
        totalPages += pages;
        if (!reached || shown.size() != length) {
            state.SkipWithError("the first message was not reached");
            return;
        }
    }
    state.counters["pages"] = pages;
    state.counters["ms_per_page"] = totalMs / totalPages;
}
BENCHMARK(BM_ReachTheFirstMessage)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
