#include "util/MarkdownSplit.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QString markdown;
    // The open part: what follows the cut.
    QString open;
};

TEST(MarkdownSplitTest, CutsBeforeTheLastTopLevelBlock) {
    const Case cases[] = {
        {"one paragraph", "Hello **world**", "Hello **world**"},
        {"empty", "", ""},
        {"two paragraphs", "One.\n\nTwo.", "Two."},
        {"the last of many", "A\n\nB\n\n# C\n\nD grows", "D grows"},
        {"a line break is not a block end", "A\nB", "A\nB"},
        {"trailing blank line: the next block has not begun", "A\n\n", "A\n\n"},
        {"blank line of spaces", "A\n  \t\nB", "B"},
        {"windows line ends", "A\r\n\r\nB\r\n", "B\r\n"},
        {"open fence keeps its blank lines", "Intro\n\n```\ncode\n\nmore", "```\ncode\n\nmore"},
        {"closed fence is settled", "```js\na\n\nb\n```\n\nAfter", "After"},
        {"tilde fence needs a tilde close", "~~~\n```\n\nx", "~~~\n```\n\nx"},
        {"shorter closing fence does not close", "````\na\n```\n\nb", "````\na\n```\n\nb"},
        {"list items stay with their list", "- a\n\n- b\n\n- c", "- a\n\n- b\n\n- c"},
        {"numbered items stay with their list", "Intro\n\n1. a\n\n2) b", "1. a\n\n2) b"},
        {"indented continuation stays with its item", "Intro\n\n- a\n\n  more of a", "- a\n\n  more of a"},
        {"indented item stays with its list", "- a\n\n  - nested\n\n - b", "- a\n\n  - nested\n\n - b"},
        {"paragraph after a list closes it", "- a\n- b\n\nAfter", "After"},
        {"a list after a closed one is new", "- a\n\nPara\n\n- b", "- b"},
        {"indented code keeps its blank lines", "Intro\n\n    code\n\n    more",
         "Intro\n\n    code\n\n    more"},
        {"slightly indented paragraph is a block", "A\n\n  B", "  B"},
        {"thematic break of dashes is a block", "A\n\n---\n\nB", "B"},
        {"emphasis at line start is not a list", "A\n\n*word* b", "*word* b"},
        {"reference definitions forbid a cut", "See [x].\n\nMore\n\n[x]: https://a.example",
         "See [x].\n\nMore\n\n[x]: https://a.example"},
        {"reference definition inside a fence is code", "```\n[x]: y\n```\n\nB", "B"},
        {"Chinese paragraphs", u"第一段。\n\n第二段，还在写"_qs, u"第二段，还在写"_qs},
    };
    for (const Case& c : cases) {
        const qsizetype settled = MarkdownSplit::settledLength(c.markdown);
        EXPECT_EQ(c.markdown.mid(settled).toStdString(), c.open.toStdString()) << c.name;
    }
}

} // namespace
