/*
 * Tests MarkdownTable::parse on single blocks. It returns the column alignments and the rows of
 * raw cell text, header first, or std::nullopt when the whole block is not exactly one pipe table.
 */
#include "util/MarkdownTable.h"

#include <gtest/gtest.h>

namespace {

using A = MarkdownTable::Alignment;

TEST(MarkdownTableTest, ReadsPipeTables) {
    struct Case {
        const char* name;
        QString block;
        std::optional<MarkdownTable> table;
    };
    // Short rows are padded with empty cells and long rows are cut to the header's width. Cells
    // keep inline markdown, and an escaped pipe stays as written. A delimiter count that differs
    // from the header, any other text in the block, or a four-space indent means no table.
    const Case cases[] = {
        {"alignments and inline markdown",
         "| 名称 | 数量 | 说明 |\n|:---|:---:|---:|\n| **苹果** | 3 | `红` |\n\n",
         MarkdownTable{{A::Left, A::Center, A::Right},
                       {{"名称", "数量", "说明"}, {"**苹果**", "3", "`红`"}}}},
        {"no outer pipes, windows line ends", "a | b\r\n--- | ---\r\n1 | 2\r\n",
         MarkdownTable{{A::Default, A::Default}, {{"a", "b"}, {"1", "2"}}}},
        {"short rows are filled, long rows cut", "| a | b |\n|---|---|\n| 1 |\n| 1 | 2 | 3 |",
         MarkdownTable{{A::Default, A::Default}, {{"a", "b"}, {"1", ""}, {"1", "2"}}}},
        {"an escaped pipe stays in its cell", "| a | b |\n|---|---|\n| x \\| y | z |",
         MarkdownTable{{A::Default, A::Default}, {{"a", "b"}, {"x \\| y", "z"}}}},
        {"header alone", "| a |\n|---|", MarkdownTable{{A::Default}, {{"a"}}}},
        {"delimiter cells must match the header", "| a | b |\n|---|", std::nullopt},
        {"not a delimiter row", "| a | b |\n| c | d |", std::nullopt},
        {"a paragraph before the table", "Intro\n| a |\n|---|", std::nullopt},
        {"text after a blank line", "| a |\n|---|\n\nAfter", std::nullopt},
        {"prose", "Hello | world", std::nullopt},
        {"indented code", "    | a |\n    |---|", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkdownTable::parse(c.block), c.table) << c.name;
}

} // namespace
