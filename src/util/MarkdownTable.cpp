/*
 * Parses a block as a pipe table. Lines lose their carriage returns and trailing blank lines. The
 * first two lines must be a header row and a delimiter row with the same number of cells, and
 * cellsOf splits every row. Any blank line after that rejects the whole block.
 */
#include "util/MarkdownTable.h"

namespace {

QStringView withoutLineEnd(QStringView line) {
    return line.endsWith(u'\r') ? line.chopped(1) : line;
}

// The cells of a row: split at pipes that are not escaped, without the outer pipes, each trimmed.
QStringList cellsOf(QStringView line) {
    QStringView row = line.trimmed();
    if (row.startsWith(u'|'))
        row = row.sliced(1);
    // A trailing "\|" is an escaped pipe, so it stays in the last cell: "a|b\|" gives "a" and
    // "b\|". Cells keep their backslashes.
    if (row.endsWith(u'|') && !row.endsWith(u"\\|"))
        row.chop(1);
    QStringList cells;
    qsizetype start = 0;
    for (qsizetype i = 0; i < row.size(); ++i) {
        // Skipping the character after a backslash keeps "\|" from splitting a cell.
        if (row[i] == u'\\') {
            ++i;
        } else if (row[i] == u'|') {
            cells << row.sliced(start, i - start).trimmed().toString();
            start = i + 1;
        }
    }
    // The last cell is always added, so "|" alone gives one empty cell.
    cells << row.sliced(start).trimmed().toString();
    return cells;
}

// ":?-+:?" after trimming.
std::optional<MarkdownTable::Alignment> alignmentOf(QStringView cell) {
    const bool left = cell.startsWith(u':');
    // The size test stops a lone ":" from counting as both left and right. With no dashes left, it
    // is then refused.
    const bool right = cell.endsWith(u':') && cell.size() > (left ? 1 : 0);
    // ":--:" leaves "--" between the colons and gives Center; "---:" gives Right.
    const QStringView dashes = cell.sliced(left ? 1 : 0, cell.size() - (left ? 1 : 0) - (right ? 1 : 0));
    if (dashes.isEmpty())
        return std::nullopt;
    for (QChar c : dashes)
        if (c != u'-')
            return std::nullopt;
    if (left && right)
        return MarkdownTable::Alignment::Center;
    if (left)
        return MarkdownTable::Alignment::Left;
    return right ? MarkdownTable::Alignment::Right : MarkdownTable::Alignment::Default;
}

// A table line: at most three spaces before it, and a pipe in it.
bool isTableLine(QStringView line) {
    qsizetype indent = 0;
    while (indent < line.size() && line[indent] == u' ')
        ++indent;
    // Four or more spaces would make indented code. A pipe anywhere qualifies, even one inside a
    // code span.
    return indent <= 3 && line.contains(u'|');
}

} // namespace

std::optional<MarkdownTable> MarkdownTable::parse(QStringView block) {
    QList<QStringView> lines;
    for (QStringView line : block.tokenize(u'\n'))
        lines << withoutLineEnd(line);
    // Dropping trailing blanks lets a block that ends in "\n\n" still parse as a table.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.size() < 2 || !isTableLine(lines[0]) || !isTableLine(lines[1]))
        return std::nullopt;
    MarkdownTable table;
    const QStringList header = cellsOf(lines[0]);
    for (const QString& cell : cellsOf(lines[1])) {
        const std::optional<Alignment> alignment = alignmentOf(cell);
        if (!alignment)
            return std::nullopt;
        table.alignments << *alignment;
    }
    // A header "a|b" over the delimiter "---" gives 2 against 1 cells, so the block is not a
    // table.
    if (table.alignments.size() != header.size())
        return std::nullopt;
    table.rows << header;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // A blank line ends the table: whatever follows is another block.
        if (lines[i].trimmed().isEmpty())
            return std::nullopt;
        QStringList cells = cellsOf(lines[i]);
        // resize pads a short row with empty strings and drops the cells past the header's count.
        cells.resize(header.size());
        table.rows << cells;
    }
    return table;
}
