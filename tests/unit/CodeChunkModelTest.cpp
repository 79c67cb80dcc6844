/*
 * Checks that CodeChunkModel cuts text into list rows, called chunks here. Each chunk holds at
 * most forty display rows and kChunkChars characters, and reports its first row, its row count and
 * its text, while the model reports the widest column and the row total. The first test runs a
 * table of inputs through setCode. The second watches the model's insert, remove and change
 * signals while the text grows or is replaced, and expects only the chunks at the end to be
 * touched.
 */
#include "ui/view_model/CodeChunkModel.h"

#include "support/RowLog.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace {

QString numberedLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(u'\n');
}

// "first+rows" of each chunk.
QStringList chunks(const CodeChunkModel& model) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << QStringLiteral("%1+%2")
                   .arg(model.index(row).data(CodeChunkModel::FirstRowRole).toInt())
                   .arg(model.index(row).data(CodeChunkModel::RowsRole).toInt());
    return out;
}

QString chunkText(const CodeChunkModel& model, int row) {
    return model.index(row).data(CodeChunkModel::TextRole).toString();
}

TEST(CodeChunkModelTest, CodeIsCutIntoBoundedChunksOfRows) {
    struct Case {
        const char* name;
        QString code;
        QStringList chunks;
        int columns;
    };
    // Worked cases: 100 lines give 40+40+20 rows; 2500 x's wrap at 1000 columns into
    // 1000+1000+500, so 3 rows; "中文 ok" counts 2+2+1+2 = 7 columns; in "a\tb" the tab moves b to
    // column 4, so 5 columns; the CRLF counts as one break.
    const Case cases[] = {
        {"empty code has no rows", "", {}, 0},
        {"a few lines", "a\nbb\r\nccc", {"0+3"}, 3},
        {"chunks of forty rows", numberedLines(100), {"0+40", "40+40", "80+20"}, 7},
        {"a chunk closes before it passes its characters",
         QStringList(10, QString(1000, u'x')).join(u'\n'),
         {"0+7", "7+3"},
         1000},
        {"a line wider than the limit goes on in the next rows", QString(2500, u'x'), {"0+3"}, 1000},
        {"wide characters take two columns", u"中文 ok"_qs, {"0+1"}, 7},
        {"tabs reach the next multiple of four", "a\tb\n\tc", {"0+2"}, 5},
    };
    for (const Case& c : cases) {
        CodeChunkModel model;
        model.setCode(c.code);
        EXPECT_EQ(chunks(model), c.chunks) << c.name;
        EXPECT_EQ(model.columns(), c.columns) << c.name;
        int rows = 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            // Ten 1000-character lines close after seven, whose text with its six newlines is 7006
            // characters, and this check holds every chunk to the limit.
            EXPECT_LE(chunkText(model, row).size(), CodeChunkModel::kChunkChars) << c.name;
            rows += model.index(row).data(CodeChunkModel::RowsRole).toInt();
        }
        EXPECT_EQ(model.rowTotal(), rows) << c.name;
    }
    CodeChunkModel model;
    // Tabs are expanded to spaces and the CRLF becomes a plain newline in the chunk text.
    model.setCode("a\tb\r\n\tc");
    EXPECT_EQ(chunkText(model, 0), "a   b\n    c");
}

TEST(CodeChunkModelTest, CodeGrowingAtItsEndTouchesOnlyItsLastChunk) {
    CodeChunkModel model;
    // The tester aborts the test on any signal sequence that breaks the item model rules.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setCode(numberedLines(39));
    RowLog log(model);
    // 40 lines still fit the first chunk, so only row 0 reports a change.
    model.setCode(numberedLines(40));
    EXPECT_EQ(log.take(), QStringList{"~0..0"});
    model.setCode(numberedLines(41));
    EXPECT_EQ(log.take(), QStringList{"+1..1"});
    model.setCode(numberedLines(41) + " and more");
    EXPECT_EQ(log.take(), QStringList{"~1..1"});
    EXPECT_EQ(chunkText(model, 1), "line 40 and more");
    model.setCode("other");
    // Replacing the text removes the second chunk first, then rewrites the first.
    EXPECT_EQ(log.take(), (QStringList{"-1..1", "~0..0"}));
}

} // namespace
