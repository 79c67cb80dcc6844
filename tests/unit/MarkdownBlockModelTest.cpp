/*
 * Tests MarkdownBlockModel, which splits markdown into one row per block and, on each
 * `setMarkdown`, signals only the rows that changed. RowLog turns the model's row signals into
 * short entries such as "+1..1" for rows added, "-1..2" for rows removed and "~0..0" for rows
 * changed, which the tests compare per step. QAbstractItemModelTester aborts on any breach of the
 * item model contract while the text streams in.
 */
#include "ui/view_model/MarkdownBlockModel.h"

#include "support/RowLog.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Collects each row's block text, in order.
QStringList rows(const MarkdownBlockModel& model) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row).data(MarkdownBlockModel::BlockRole).toString();
    return out;
}

TEST(MarkdownBlockModelTest, AStreamedReplyTouchesOnlyItsGrowingEnd) {
    MarkdownBlockModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    RowLog log(model);

    struct Step {
        QString text;
        QStringList rows;
        QStringList changes;
    };
    // The blank-line-separated list items stay in one row, so "- b" changes row 1 rather than
    // adding a row.
    const Step steps[] = {
        {"Hel", {"Hel"}, {"+0..0"}},
        {"Hello", {"Hello"}, {"~0..0"}},
        // The blank line after a paragraph changes nothing shown.
        {"Hello\n\n", {"Hello"}, {}},
        {"Hello\n\n- a", {"Hello", "- a"}, {"+1..1"}},
        {"Hello\n\n- a\n\n- b", {"Hello", "- a\n\n- b"}, {"~1..1"}},
        {"Hello\n\n- a\n\n- b\n\nBye", {"Hello", "- a\n\n- b", "Bye"}, {"+2..2"}},
        // Another text altogether: changed rows first, then the extra ones go.
        {"One", {"One"}, {"-1..2", "~0..0"}},
        {"", {}, {"-0..0"}},
    };
    for (const Step& step : steps) {
        model.setMarkdown(step.text);
        EXPECT_EQ(rows(model), step.rows) << step.text.toStdString();
        EXPECT_EQ(log.take(), step.changes) << step.text.toStdString();
    }
}

// The code row carries its code without the fences or the language tag, and prose rows carry an
// empty code string.
TEST(MarkdownBlockModelTest, CodeBlocksCarryTheirCode) {
    MarkdownBlockModel model;
    model.setMarkdown("Look:\n\n```js\nlet a = 1;\n```\n\nDone");
    ASSERT_EQ(model.rowCount(), 3);
    const auto at = [&](int row, MarkdownBlockModel::Role role) { return model.index(row).data(role); };
    EXPECT_FALSE(at(0, MarkdownBlockModel::IsCodeRole).toBool());
    EXPECT_EQ(at(0, MarkdownBlockModel::CodeRole).toString(), "");
    EXPECT_TRUE(at(1, MarkdownBlockModel::IsCodeRole).toBool());
    EXPECT_EQ(at(1, MarkdownBlockModel::CodeRole).toString(), "let a = 1;");
    EXPECT_FALSE(at(2, MarkdownBlockModel::IsCodeRole).toBool());
}

// Setting identical text emits neither `markdownChanged` nor any row signal.
TEST(MarkdownBlockModelTest, TheSameTextAgainIsNoChange) {
    MarkdownBlockModel model;
    model.setMarkdown("A\n\nB");
    QSignalSpy changed(&model, &MarkdownBlockModel::markdownChanged);
    RowLog log(model);
    model.setMarkdown("A\n\nB");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(log.take().isEmpty());
}

TEST(MarkdownBlockModelTest, ALongParagraphGrowsInPartsOfWhichOnlyTheLastIsTouched) {
    MarkdownBlockModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QString text = QStringLiteral("Intro\n\n");
    model.setMarkdown(text);
    RowLog log(model);
    // One link line is appended per step, and each step must touch only the last row, either
    // changing it or adding it.
    for (int i = 0; i < 100; ++i) {
        text += QStringLiteral("[链接 %1](https://example.com/%1)\n").arg(i);
        model.setMarkdown(text);
        const QStringList changes = log.take();
        const int last = model.rowCount() - 1;
        EXPECT_TRUE(changes == QStringList{QStringLiteral("~%1..%1").arg(last)} ||
                    changes == QStringList{QStringLiteral("+%1..%1").arg(last)})
            << i << ": " << changes.join(' ').toStdString();
    }
    // 100 lines spread over four parts after the intro. Each part drops its final line break, so
    // 99 inner breaks minus the 3 between parts leaves 96.
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(rows(model).join(QString()).count(u'\n'), 99 - 3); // each part without its last line break
    const auto continues = [&](int row) {
        return model.index(row).data(MarkdownBlockModel::ContinuesRole).toBool();
    };
    // Only parts after the first are marked as continuing the paragraph above them.
    EXPECT_FALSE(continues(0));
    EXPECT_FALSE(continues(1)) << "the paragraph's first part stands a gap below the intro";
    for (int row = 2; row < model.rowCount(); ++row)
        EXPECT_TRUE(continues(row)) << row;
}

} // namespace
