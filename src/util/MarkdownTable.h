#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>
#include <optional>

// A pipe table of GitHub-flavoured markdown: a header row, a delimiter row that sets each column's alignment
// ("---", ":---", ":---:", "---:"), then the body rows. Cells keep their inline markdown.
struct MarkdownTable {
    enum class Alignment { Default, Left, Center, Right };

    QList<Alignment> alignments; // one per column
    QList<QStringList> rows;     // the header first; every row has one cell per column

    // The table a whole block is; none when the block is anything else, or holds more than a table. A body
    // row with fewer cells is filled with empty ones and one with more loses the extra, as GitHub shows them.
    static std::optional<MarkdownTable> parse(QStringView block);

    bool operator==(const MarkdownTable&) const = default;
};
