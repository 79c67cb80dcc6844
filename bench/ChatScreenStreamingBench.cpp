// The chat screen in a real window while a reply streams in over a long conversation: 1,000 messages of
// history, then deltas at 200 per second for 10 seconds. Reports the frames drawn per second and the
// process's peak resident memory. Run it under a display (Xvfb): offscreen has no OpenGL.
#include "app/Application.h"
#include "app/Providers.h"
#include "app/Router.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "platform/WebEngineStartup.h"
#include "ui/view_model/ChatScreenState.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cctype>
#include <sys/resource.h>

namespace {

// Lets the event loop run, drawing frames, for a while.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Under Xvfb the frames are drawn by Mesa's software rasteriser: its code (LLVM, the DRI driver) is resident
// in this process though no GPU driver would bring it. Counted apart so the figure for our own part is clear.
double softwareRendererFileRssKb() {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return 0;
    double kb = 0;
    bool counted = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        // A mapping's header starts "address-address "; its fields ("Rss:", …) follow it.
        const qsizetype dash = line.indexOf('-');
        if (dash > 0 && dash < line.indexOf(' ') && std::isxdigit(static_cast<unsigned char>(line.front())))
            counted = line.contains("libLLVM") || line.contains("_dri.so");
        else if (counted && line.startsWith("Rss:"))
            kb += line.mid(4).trimmed().split(' ').value(0).toDouble();
    }
    return kb;
}

ChatMessage historyMessage(int i) {
    const bool mine = i % 2 == 0;
    QString text =
        mine ? QStringLiteral("问题 %1：这个函数为什么会返回空值？").arg(i)
             : QStringLiteral("第 %1 条回答。**要点**：检查 `input` 是否为空，然后\n\n- 第一步\n- 第二步\n\n"
                              "详见 [文档](https://example.com/docs/%1)。")
                   .arg(i);
    return ChatMessage{.id = QStringLiteral("h%1").arg(i),
                       .role = mine ? QStringLiteral("user") : QStringLiteral("assistant"),
                       .content = {ChatMessageContent{.text = text}},
                       .timestamp = 1700000000000 + i};
}

void runChat(benchmark::State& state, bool streaming) {
    QTemporaryDir data;
    qputenv("KELVARDESK_DATA_DIR", data.path().toUtf8());
    Application app;
    if (!app.start()) {
        state.SkipWithError("the application did not start");
        return;
    }
    auto* window = qobject_cast<QQuickWindow*>(app.engine().rootObjects().value(0));
    // A saved gateway that is not there: the chat screen shows, nothing answers.
    app.providers().serverRepository().addServer(
        ServerConfig{.id = "b", .name = "bench", .host = "127.0.0.1", .port = 1, .token = "t"});
    app.providers().router().go("/");
    runFor(1500);

    GatewayRepository& repo = app.providers().gatewayRepository();
    QList<ChatMessage> history;
    for (int i = 0; i < 1000; ++i)
        history << historyMessage(i);
    emit repo.sessionUpdateEvent(history);
    runFor(1000);

    if (!streaming)
        window->findChild<ChatScreenState*>()->_addTypingIndicator();
    std::atomic<int> frames = 0;
    QElapsedTimer sinceFrame;
    qint64 worstFrameMs = 0;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            ++frames;
            if (sinceFrame.isValid())
                worstFrameMs = std::max(worstFrameMs, sinceFrame.restart());
            else
                sinceFrame.start();
        },
        Qt::DirectConnection);
    const QString words = QStringLiteral("流式 回复 的 一段 文字，带 **加粗** 和 `代码`。 ");
    QString reply;
    int deltas = 0;
    QElapsedTimer streamClock;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(5);
    // 200 deltas per second on average: a busy turn of the event loop delivers the ones that came due
    // meanwhile, as a socket read would.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        while (deltas < streamClock.elapsed() / 5) {
            reply += words.mid(deltas % words.size(), 3);
            if (deltas % 40 == 39)
                reply += QStringLiteral("\n\n");
            ++deltas;
            emit repo.messageEvent(ChatMessage{.id = QStringLiteral("streaming"),
                                               .role = QStringLiteral("assistant"),
                                               .content = {ChatMessageContent{.text = reply}}});
        }
    });

    for (auto _ : state) {
        frames = 0;
        deltas = 0;
        worstFrameMs = 0;
        sinceFrame.invalidate();
        QElapsedTimer clock;
        clock.start();
        streamClock.start();
        if (streaming)
            tick.start();
        runFor(10000);
        tick.stop();
        const double seconds = clock.elapsed() / 1000.0;
        state.counters["fps"] = frames / seconds;
        state.counters["worst_frame_ms"] = double(worstFrameMs);
        state.counters["deltas_per_s"] = deltas / seconds;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = usage.ru_maxrss / 1024.0;
    state.counters["software_gl_rss_MB"] = softwareRendererFileRssKb() / 1024.0;
}

void BM_TypingIndicatorOverLongHistory(benchmark::State& state) {
    runChat(state, false);
}
void BM_StreamedReplyOverLongHistory(benchmark::State& state) {
    runChat(state, true);
}

BENCHMARK(BM_TypingIndicatorOverLongHistory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_StreamedReplyOverLongHistory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QQuickStyle::setStyle(QStringLiteral("Material"));
    WebEngineStartup::initialize();
    QGuiApplication gui(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
