/*
 * Tests MarkdownTableModel as it is fed growing markdown through setMarkdown. Each new text must
 * report the smallest change to the model, and each cell must expose its text, a header flag and
 * its alignment through custom roles. changesOf records the signals that one setMarkdown call
 * emits.
 */
#include "ui/view_model/MarkdownTableModel.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace {

// What one new text did: "+first..last" (rows), "~first..last" (rows), "reset", in order.
QStringList changesOf(MarkdownTableModel& model, const QString& markdown) {
    QStringList log;
    // The connections are tied to this local context object, so they are removed on return. A
    // later setMarkdown can then never write into a log that no longer exists.
    QObject context;
    QObject::connect(
        &model, &QAbstractItemModel::rowsInserted, &context,
        [&](const QModelIndex&, int f, int l) { log << QStringLiteral("+%1..%2").arg(f).arg(l); });
    QObject::connect(
        &model, &QAbstractItemModel::rowsRemoved, &context,
        [&](const QModelIndex&, int f, int l) { log << QStringLiteral("-%1..%2").arg(f).arg(l); });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &context,
                     [&](const QModelIndex& f, const QModelIndex& l) {
                         log << QStringLiteral("~%1..%2").arg(f.row()).arg(l.row());
                     });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &context,
                     [&] { log << QStringLiteral("reset"); });
    model.setMarkdown(markdown);
    return log;
}

TEST(MarkdownTableModelTest, AStreamedTableTouchesOnlyItsGrowingEnd) {
    MarkdownTableModel model;
    // The tester checks the model's consistency on every change and stops the test at the first
    // violation.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QString head = QStringLiteral("| a | b |\n|:--|--:|\n");
    struct Step {
        QString markdown;
        QStringList changes;
        int rows;
    };
    // Row 0 is the header. A partial row is added at the end, completing it changes only that row,
    // and dropping it removes the row. A different column count, or text that is not a table,
    // resets the model.
    const Step steps[] = {
        {head, {"reset"}, 1},
        {head + "| 1 | 2 |", {"+1..1"}, 2},
        {head + "| 1 | 2 |\n| 3", {"+2..2"}, 3},
        {head + "| 1 | 2 |\n| 3 | 4 |", {"~2..2"}, 3},
        {head + "| 1 | 2 |", {"-2..2"}, 2},
        // Other columns: a new table altogether.
        {"| a |\n|---|", {"reset"}, 1},
        {"not a table", {"reset"}, 0},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(changesOf(model, step.markdown), step.changes) << step.markdown.toStdString();
        EXPECT_EQ(model.rowCount(), step.rows) << step.markdown.toStdString();
    }
}

TEST(MarkdownTableModelTest, CellsCarryTheirTextHeaderAndAlignment) {
    MarkdownTableModel model;
    model.setMarkdown(QStringLiteral("| 名称 | 数量 | 说明 |\n|:---|:---:|---:|\n| **苹果** | 3 | 红 |"));
    ASSERT_EQ(model.columnCount(), 3);
    // The header is row 0, so row 1 is the first body row.
    const auto at = [&](int row, int column, int role) { return model.index(row, column).data(role); };
    EXPECT_EQ(at(1, 0, MarkdownTableModel::CellTextRole).toString(), QStringLiteral("**苹果**"));
    EXPECT_TRUE(at(0, 2, MarkdownTableModel::IsHeaderRole).toBool());
    EXPECT_FALSE(at(1, 2, MarkdownTableModel::IsHeaderRole).toBool());
    // Each column's alignment comes from the delimiter row: a colon on the left, colons on both
    // sides, a colon on the right.
    const int expected[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(at(1, column, MarkdownTableModel::AlignmentRole).toInt(), expected[column]);
}

} // namespace
