#include "util/StreamedReplyText.h"

#include "util/SplitMediaFromOutput.h"

#include <gtest/gtest.h>

namespace {

// The streamed text must be, after every piece, exactly what splitting the shown text with the piece
// appended gives: the fast path may only skip work, never change the result. What a piece keeps of the text
// before it is what a listener holding that text may keep.
TEST(StreamedReplyTextTest, EveryPieceGivesWhatAWholeSplitGives) {
    struct Case {
        const char* name;
        QStringList pieces;
    };
    const Case cases[] = {
        {"plain words", {"Hel", "lo", " there", "\n\n", "next"}},
        {"blank pieces first", {"  ", "\n", "text"}},
        {"trailing blanks are trimmed before the next piece", {"Hello ", "world"}},
        {"a MEDIA line across pieces", {"Look:\nME", "DIA: /tmp/a", ".png\nafter"}},
        {"a media word in lower case across the junction", {"see med", "ia: https://example.com/x.png"}},
        {"the audio tag across pieces", {"Hi [", "[audio_as_voice]]", " there"}},
        {"a refused marker stays and later pieces still split",
         {"MEDIA: ../../etc/passwd", "\nmore", " MEDIA:"}},
        {"a non-breaking space at the end", {"a\u00a0", "b"}},
        {"a code fence holding a MEDIA line", {"```\nMEDIA: /tmp/x.png\n", "```\ntail"}},
    };
    for (const Case& c : cases) {
        StreamedReplyText streamed;
        QString expected;
        for (const QString& piece : c.pieces) {
            const QString before = streamed.text();
            expected = splitMediaFromOutput(expected + piece).text;
            const qsizetype kept = streamed.append(piece);
            EXPECT_EQ(streamed.text(), expected) << c.name << " after " << piece.toStdString();
            // What it says it kept is the start of the text before, unchanged.
            EXPECT_LE(kept, before.size()) << c.name;
            EXPECT_EQ(streamed.text().left(kept), before.left(kept)) << c.name << " after " << piece.toStdString();
        }
    }
}

TEST(StreamedReplyTextTest, StartsFromAVisibleText) {
    StreamedReplyText streamed(QStringLiteral("[[x"));
    streamed.append(QStringLiteral("]] MEDIA: /tmp/a.png"));
    EXPECT_EQ(streamed.text(), splitMediaFromOutput(QStringLiteral("[[x]] MEDIA: /tmp/a.png")).text);
}

} // namespace
