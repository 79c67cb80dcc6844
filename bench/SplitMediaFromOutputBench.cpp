// splitMediaFromOutput runs on every streamed delta, so a long reply is split again and again as it grows.
// Two 20 KB replies: plain prose (the quick gate returns at once) and the same prose with MEDIA lines and
// fenced code blocks (every line is scanned). The baseline is one case-insensitive search through the same
// text with QString, the least work any marker test must do.
#include "util/SplitMediaFromOutput.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <iterator>

namespace {

constexpr qsizetype kReplyBytes = 20 * 1024;

const QString kProse =
    QStringLiteral("The gateway finished the task. 已经完成了你要的整理，下面是结果和说明。 Each step was "
                   "checked twice,  and "
                   "the summary below lists what changed, why it changed and what to look at next.\n");

QString proseReply() {
    QString reply;
    while (reply.toUtf8().size() < kReplyBytes)
        reply += kProse;
    return reply;
}

// Every tenth block adds a media line of another shape; every fifth a fenced block holding one.
QString replyWithMedia() {
    const QString media[] = {
        QStringLiteral("MEDIA: /tmp/report/chart.png\n"),
        QStringLiteral("MEDIA: https://cdn.example.com/images/result.jpg\n"),
        QStringLiteral("MEDIA: C:\\Users\\me\\Desktop\\My photo.png\n"),
        QStringLiteral("  media: `./out/summary.pdf`\n"),
        QStringLiteral("MEDIA: https://10.0.0.5/internal.png\n"),
    };
    const QString fence = QStringLiteral("```sh\nls -la\nMEDIA: /tmp/inside-fence.png\n```\n\n\n");
    QString reply;
    for (int block = 0; reply.toUtf8().size() < kReplyBytes; ++block) {
        reply += kProse;
        if (block % 10 == 9)
            reply += media[(block / 10) % std::size(media)];
        if (block % 5 == 4)
            reply += fence;
    }
    return reply;
}

void run(benchmark::State& state, const QString& reply) {
    for (auto _ : state)
        benchmark::DoNotOptimize(splitMediaFromOutput(reply));
    state.SetBytesProcessed(state.iterations() * reply.toUtf8().size());
}

void BM_SplitProseReply(benchmark::State& state) {
    run(state, proseReply());
}
void BM_SplitReplyWithMediaAndFences(benchmark::State& state) {
    const QString reply = replyWithMedia();
    state.counters["media"] = double(splitMediaFromOutput(reply).mediaUrls.size());
    run(state, reply);
}

void BM_BaselineCaseInsensitiveSearch(benchmark::State& state) {
    const QString reply = proseReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(reply.contains(QLatin1StringView("media:"), Qt::CaseInsensitive));
    state.SetBytesProcessed(state.iterations() * reply.toUtf8().size());
}

} // namespace

BENCHMARK(BM_BaselineCaseInsensitiveSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplitProseReply)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplitReplyWithMediaAndFences)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
