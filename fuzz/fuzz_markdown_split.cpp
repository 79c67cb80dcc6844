// Assistant replies cut into markdown blocks, as every streamed bubble is.
#include "util/MarkdownSplit.h"

#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString raw = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList blocks = MarkdownSplit::blocks(raw);

    // The blocks are the text, cut and nothing else: none empty, none lost, none moved.
    check(blocks.join(QString()) == raw);
    for (const QString& block : blocks)
        check(!block.isEmpty());
    // A growing text keeps its cuts between whole lines: a streamed reply only ever adds blocks at its end.
    // (A link reference definition arriving later takes every cut back: then there is one block.)
    const qsizetype wholeLines = raw.lastIndexOf(u'\n', raw.size() / 2) + 1;
    const QStringList earlier = MarkdownSplit::blocks(QStringView(raw).first(wholeLines));
    if (blocks.size() > 1)
        for (qsizetype i = 0; i + 1 < earlier.size(); ++i)
            check(i < blocks.size() && blocks.at(i) == earlier.at(i));
    return 0;
}
