// The chat screen in a real window while a reply streams in over a long conversation: 1,000 messages of
// history, then deltas at 200 per second for 10 seconds. Reports the frames drawn per second, the CPU spent,
// and the process's peak resident memory; then the frames drawn for each of a few slow deltas, the time a
// reply holding a markdown table takes to appear, and how long the window stops answering while a very large
// reply streams in (one huge code block, thousands of links, a flood of deltas). Run it under a display
// (Xvfb): offscreen has no OpenGL.
// The renderer is chosen as the app chooses it; --renderer=software|gpu (or KELVARDESK_RENDERER) forces one.
#include "QuickBenchMain.h"
#include "app/Application.h"
#include "app/Providers.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "data/service/GatewayConnectConfig.h"
#include "data/service/GatewaySession.h"
#include "ui/view_model/ChatViewModel.h"
#include "ui/view_model/Router.h"
#include "util/DeviceIdentity.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cctype>
#include <memory>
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

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

const char* rendererName(QQuickWindow* window) {
    return window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software renderer"
                                                                                        : "OpenGL";
}

ChatMessage assistantReply(const QString& text) {
    return ChatMessage{.id = QStringLiteral("streaming"),
                       .role = QStringLiteral("assistant"),
                       .content = {ChatMessageContent{.text = text}}};
}

// The reply streaming as the repository announces it: grown by piece after its first kept characters.
void growReply(GatewayRepository& repo, QString& reply, const QString& piece) {
    emit repo.replyDelta(ChatReplyDelta{QStringLiteral("streaming"), std::nullopt, reply.size(), piece});
    reply += piece;
}

// The app on its chat screen, connected to nothing, with a conversation of the given length. The events its
// gateway session would pass on can be pushed by hand.
struct ChatWindow {
    QTemporaryDir data;
    Application app;
    QQuickWindow* window = nullptr;
    GatewayPushHandler push;

    // False, the benchmark marked as failed, when the app does not start; else labelled with its renderer.
    bool open(benchmark::State& state, int historyLength) {
        qputenv("KELVARDESK_DATA_DIR", data.path().toUtf8());
        if (!app.start()) {
            state.SkipWithError("the application did not start");
            return false;
        }
        window = qobject_cast<QQuickWindow*>(app.engine().rootObjects().value(0));
        repo().setSessionFactory([this](const GatewayConnectConfig& config, GatewayPushHandler onPush,
                                        GatewayDisconnectHandler onDisconnect) {
            push = onPush;
            GatewayTimings timings;
            timings.backoffInitial = std::chrono::hours(1); // no reconnect during the run
            return defaultGatewaySessionFactory(
                config, [] { return DeviceIdentity(); }, onPush, onDisconnect, timings);
        });
        // A saved gateway that is not there: the chat screen shows, nothing answers.
        app.providers().serverRepository().addServer(
            ServerConfig{.id = "b", .name = "bench", .host = "127.0.0.1", .port = 1, .token = "t"});
        app.providers().router().go("/");
        runFor(1500);
        QList<ChatMessage> history;
        for (int i = 0; i < historyLength; ++i)
            history << historyMessage(i);
        emit repo().sessionUpdateEvent(history);
        runFor(1000);
        state.SetLabel(rendererName(window));
        return true;
    }
    // Makes a session of the repository's the current one, though its connection was refused, so that the
    // events pushed by hand are taken as the gateway's.
    void adoptSession() {
        GatewayConnectConfig config;
        config.url = QStringLiteral("ws://127.0.0.1:1");
        auto task = repo().connect(config);
        while (!task.isReady())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    GatewayRepository& repo() { return app.providers().gatewayRepository(); }
};

void runChat(benchmark::State& state, bool streaming) {
    ChatWindow chat;
    if (!chat.open(state, 1000))
        return;
    QQuickWindow* window = chat.window;
    GatewayRepository& repo = chat.repo();

    // The indicator as a run shows it, put in the list directly: nothing here answers a message sent.
    if (!streaming)
        chat.app.providers().chatViewModel().messages()->insertMessage(
            ChatDisplayMessage::typingIndicator(QStringLiteral("typing"), 0));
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
            growReply(repo, reply, words.mid(deltas % words.size(), 3) + (deltas % 40 == 39 ? QStringLiteral("\n\n") : QString()));
            ++deltas;
        }
    });

    for (auto _ : state) {
        frames = 0;
        deltas = 0;
        worstFrameMs = 0;
        sinceFrame.invalidate();
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = cpuSeconds();
        streamClock.start();
        if (streaming)
            tick.start();
        runFor(10000);
        tick.stop();
        const double seconds = clock.elapsed() / 1000.0;
        state.counters["cpu_s"] = cpuSeconds() - cpuBefore;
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

// A delta every 200 ms, each one change on screen: the frames drawn for it, ideally one.
void BM_FramesPerSlowDelta(benchmark::State& state) {
    ChatWindow chat;
    if (!chat.open(state, 100))
        return;
    int frames = 0;
    QObject::connect(chat.window, &QQuickWindow::frameSwapped, chat.window, [&] { ++frames; });
    constexpr int kDeltas = 25;
    QString reply;
    growReply(chat.repo(), reply, QStringLiteral("开始"));
    runFor(1000); // the new bubble's insertion animation is over
    for (auto _ : state) {
        frames = 0;
        for (int i = 0; i < kDeltas; ++i) {
            growReply(chat.repo(), reply,
                      QStringLiteral(" 又一段文字") + (i % 5 == 4 ? QStringLiteral("\n\n新段落") : QString()));
            runFor(200);
        }
    }
    state.counters["frames_per_delta"] = double(frames) / kDeltas;
}
BENCHMARK(BM_FramesPerSlowDelta)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A busy indicator spinning over the idle chat screen for two seconds: the frames drawn per second. The stock
// Material indicator (0) draws as fast as frames can be drawn; the app's Spinner (1) turns at a fixed rate;
// none (2) is the screen's own idle rate.
void BM_BusyIndicatorFrameRate(benchmark::State& state) {
    ChatWindow chat;
    if (!chat.open(state, 10))
        return;
    static const char* const kinds[] = {"import QtQuick.Controls; BusyIndicator { running: true }",
                                        "import KelvarDesk; Spinner { running: true }",
                                        "import QtQuick; Item {}"};
    QQmlComponent component(&chat.app.engine());
    component.setData(kinds[state.range(0)], QUrl());
    std::unique_ptr<QObject> indicator(component.create());
    auto* item = qobject_cast<QQuickItem*>(indicator.get());
    if (!item) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    item->setParentItem(chat.window->contentItem());
    runFor(500);
    int frames = 0;
    QObject::connect(chat.window, &QQuickWindow::frameSwapped, chat.window, [&] { ++frames; });
    for (auto _ : state) {
        frames = 0;
        const double cpuBefore = cpuSeconds();
        runFor(2000);
        state.counters["fps"] = frames / 2.0;
        state.counters["cpu_ms"] = (cpuSeconds() - cpuBefore) * 1000;
    }
}
BENCHMARK(BM_BusyIndicatorFrameRate)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

QString markdownTable(int rows, int columns) {
    QStringList lines;
    QStringList header;
    QStringList rule;
    for (int c = 0; c < columns; ++c) {
        header << QStringLiteral("列 %1").arg(c + 1);
        rule << (c == 0 ? QStringLiteral(":---") : c == 1 ? QStringLiteral(":---:") : QStringLiteral("---:"));
    }
    lines << QStringLiteral("| ") + header.join(QStringLiteral(" | ")) + QStringLiteral(" |");
    lines << QStringLiteral("|") + rule.join(QStringLiteral("|")) + QStringLiteral("|");
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << (c == 0 ? QStringLiteral("**行 %1**").arg(r + 1)
                             : QStringLiteral("值 %1.%2").arg(r).arg(c));
        lines << QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |");
    }
    return QStringLiteral("结果如下：\n\n") + lines.join(u'\n') + QStringLiteral("\n\n以上。");
}

// A reply holding a rows × columns table arrives: the CPU and the time until the frame that shows it.
void BM_TableReply(benchmark::State& state) {
    ChatWindow chat;
    if (!chat.open(state, 10))
        return;
    const QString table = markdownTable(int(state.range(0)), int(state.range(1)));
    int reply = 0;
    for (auto _ : state) {
        bool drawn = false;
        const QMetaObject::Connection frame =
            QObject::connect(chat.window, &QQuickWindow::frameSwapped, chat.window, [&] { drawn = true; });
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        ChatMessage message = assistantReply(table);
        message.id = QStringLiteral("table%1").arg(++reply);
        emit chat.repo().messageEvent(message);
        // The reply reaches the list on the next frame tick; the first frame after that shows it.
        runFor(ChatViewModel::kFrameMs + 1);
        drawn = false;
        while (!drawn)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(clock.elapsed() / 1000.0);
        state.counters["cpu_ms"] = (cpuSeconds() - cpuBefore) * 1000;
        QObject::disconnect(frame);
        runFor(500);
    }
}
BENCHMARK(BM_TableReply)
    ->Args({10, 5})
    ->Args({100, 10})
    ->Args({1000, 10})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// How long the event loop takes to answer: a timer due every kProbeMs, and the longest it came late.
class StallProbe {
public:
    static constexpr int kProbeMs = 5;
    StallProbe() {
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(kProbeMs);
        QObject::connect(&_timer, &QTimer::timeout,
                         [this] { _worstMs = std::max(_worstMs, _since.restart() - kProbeMs); });
        _since.start();
        _timer.start();
    }
    qint64 worstMs() const { return _worstMs; }

private:
    QTimer _timer;
    QElapsedTimer _since;
    qint64 _worstMs = 0;
};

// A reply of one code block, the size the gateway lets through: a longer one arrives cut there, closing fence
// and all.
QString largeCodeReply() {
    constexpr qsizetype kGatewayLimit = 499999;
    QString text = QStringLiteral("下面是完整的代码：\n\n```cpp\n");
    for (int line = 0; text.size() < kGatewayLimit; ++line)
        text += QStringLiteral("    const int value%1 = compute(%1, \"第 %1 行的参数\"); // 计算第 %1 项\n")
                    .arg(line);
    text.truncate(kGatewayLimit);
    return text;
}

// A reply listing links one per line: a single paragraph.
QString linksReply(int links) {
    QString text = QStringLiteral("相关链接如下：\n\n");
    for (int i = 1; i <= links; ++i)
        text += QStringLiteral("[文档第 %1 页](https://example.com/docs/page-%1?from=chat)\n").arg(i);
    return text + QStringLiteral("\n以上就是全部链接。");
}

// A run's delta as the gateway pushes it.
GatewayPushEvent deltaEvent(const QString& piece) {
    Json payload = Json::parse(R"({"runId":"flood-run","state":"delta"})");
    payload["deltaText"] = piece.toStdString();
    return {QStringLiteral("chat"), std::move(payload)};
}

// A reply streams in through the session's events: `deltas` pieces, spread evenly over `streamMs`; a turn of
// the event loop that comes late delivers every piece that came due meanwhile, as a socket read would.
// Reports the longest time the event loop did not answer, the CPU spent and the time until the first frame
// drawn once the list holds the whole reply.
void streamReply(benchmark::State& state, const QList<QString>& pieces, int streamMs) {
    ChatWindow chat;
    if (!chat.open(state, 10))
        return;
    chat.adoptSession();
    const ChatMessageListModel& list = *chat.app.providers().chatViewModel().messages();
    const QString end = pieces.join(QString()).trimmed().right(8);
    for (auto _ : state) {
        StallProbe probe;
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        bool whole = false;
        qint64 settledMs = -1;
        const auto checkWhole = [&] {
            whole = !list.messages().isEmpty() && list.messages().last().text.endsWith(end);
        };
        const QMetaObject::Connection changed =
            QObject::connect(&list, &QAbstractItemModel::dataChanged, checkWhole);
        const QMetaObject::Connection inserted =
            QObject::connect(&list, &QAbstractItemModel::rowsInserted, checkWhole);
        const QMetaObject::Connection frame =
            QObject::connect(chat.window, &QQuickWindow::frameSwapped, chat.window, [&] {
                if (whole && settledMs < 0)
                    settledMs = clock.elapsed();
            });
        qsizetype sent = 0;
        QTimer pump;
        pump.setTimerType(Qt::PreciseTimer);
        pump.setInterval(1);
        QObject::connect(&pump, &QTimer::timeout, [&] {
            const qsizetype due =
                std::min(pieces.size(), qsizetype(clock.elapsed() * pieces.size() / streamMs) + 1);
            while (sent < due)
                chat.push(deltaEvent(pieces.at(sent++)));
            if (sent == pieces.size())
                pump.stop();
        });
        pump.start();
        while (settledMs < 0 && clock.elapsed() < streamMs + 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        for (const QMetaObject::Connection& connection : {changed, inserted, frame})
            QObject::disconnect(connection);
        if (settledMs < 0)
            state.SkipWithError("the whole reply was never drawn");
        state.counters["settle_s"] = settledMs / 1000.0;
        state.counters["cpu_s"] = cpuSeconds() - cpuBefore;
        runFor(1000); // whatever is still to lay out counts as a stall as well
        state.counters["longest_stall_ms"] = double(probe.worstMs());
    }
}

// Pieces of the same length that together make the text.
QList<QString> piecesOf(const QString& text, int count) {
    QList<QString> pieces;
    const qsizetype size = (text.size() + count - 1) / count;
    for (qsizetype at = 0; at < text.size(); at += size)
        pieces << text.mid(at, size);
    return pieces;
}

// A reply with one code block of 499,999 characters, in 1,000 deltas over 5 seconds.
void BM_LargeCodeBlockReply(benchmark::State& state) {
    streamReply(state, piecesOf(largeCodeReply(), 1000), 5000);
}
BENCHMARK(BM_LargeCodeBlockReply)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A reply of range(0) links, one per line, in 1,000 deltas over 5 seconds.
void BM_LinksReply(benchmark::State& state) {
    streamReply(state, piecesOf(linksReply(int(state.range(0))), 1000), 5000);
}
BENCHMARK(BM_LinksReply)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// 30,000 deltas of a few characters each within one second: one paragraph, a line break every 40.
void BM_DeltaFlood(benchmark::State& state) {
    const QString words = QStringLiteral("流式回复的一小段文字，又快又密地到来。");
    QList<QString> pieces;
    for (int i = 0; i < 30000; ++i)
        pieces << words.mid(i % (words.size() - 3), 3) + (i % 40 == 39 ? QStringLiteral("\n") : QString());
    streamReply(state, pieces, 1000);
}
BENCHMARK(BM_DeltaFlood)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return runQuickBenchmarks(argc, argv);
}
