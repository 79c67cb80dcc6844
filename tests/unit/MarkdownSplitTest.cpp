/*
 * Tests MarkdownSplit's three readers of markdown text: blocks cuts a document into top-level
 * blocks, fencedCode takes the code out of one fenced block, and parts cuts one long paragraph or
 * list into pieces by line count. Each test runs a table of cases in a loop and puts the case name
 * into any failure message. The parts test also requires that the pieces concatenate back to the
 * exact block.
 */
#include "util/MarkdownSplit.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// One blocks case. The blocks are listed in order, and an empty list means no block at all, as for
// empty input.
struct Case {
    const char* name;
    QString markdown;
    QStringList blocks;
};

TEST(MarkdownSplitTest, CutsBeforeEveryTopLevelBlock) {
    // A cut falls only after a blank line, and only once the next block has begun, so a tail such
    // as "A\n\n" stays one block. Open fences, lists, indented code and a reference definition
    // outside a fence all keep their blank lines inside one block.
    const Case cases[] = {
        {"one paragraph", "Hello **world**", {"Hello **world**"}},
        {"empty", "", {}},
        {"two paragraphs", "One.\n\nTwo.", {"One.\n\n", "Two."}},
        {"many", "A\n\nB\n\n# C\n\nD grows", {"A\n\n", "B\n\n", "# C\n\n", "D grows"}},
        {"a line break is not a block end", "A\nB", {"A\nB"}},
        {"trailing blank line: the next block has not begun", "A\n\n", {"A\n\n"}},
        {"blank line of spaces", "A\n  \t\nB", {"A\n  \t\n", "B"}},
        {"windows line ends", "A\r\n\r\nB\r\n", {"A\r\n\r\n", "B\r\n"}},
        {"open fence keeps its blank lines",
         "Intro\n\n```\ncode\n\nmore",
         {"Intro\n\n", "```\ncode\n\nmore"}},
        {"closed fence is settled", "```js\na\n\nb\n```\n\nAfter", {"```js\na\n\nb\n```\n\n", "After"}},
        {"tilde fence needs a tilde close", "~~~\n```\n\nx", {"~~~\n```\n\nx"}},
        {"shorter closing fence does not close", "````\na\n```\n\nb", {"````\na\n```\n\nb"}},
        {"list items stay with their list", "- a\n\n- b\n\n- c", {"- a\n\n- b\n\n- c"}},
        {"numbered items stay with their list", "Intro\n\n1. a\n\n2) b", {"Intro\n\n", "1. a\n\n2) b"}},
        {"indented continuation stays with its item",
         "Intro\n\n- a\n\n  more of a",
         {"Intro\n\n", "- a\n\n  more of a"}},
        {"indented item stays with its list", "- a\n\n  - nested\n\n - b", {"- a\n\n  - nested\n\n - b"}},
        {"paragraph after a list closes it", "- a\n- b\n\nAfter", {"- a\n- b\n\n", "After"}},
        {"a list after a closed one is new", "- a\n\nPara\n\n- b", {"- a\n\n", "Para\n\n", "- b"}},
        {"indented code keeps its blank lines",
         "Intro\n\n    code\n\n    more",
         {"Intro\n\n    code\n\n    more"}},
        {"slightly indented paragraph is a block", "A\n\n  B", {"A\n\n", "  B"}},
        {"thematic break of dashes is a block", "A\n\n---\n\nB", {"A\n\n", "---\n\n", "B"}},
        {"emphasis at line start is not a list", "A\n\n*word* b", {"A\n\n", "*word* b"}},
        {"reference definitions forbid a cut",
         "See [x].\n\nMore\n\n[x]: https://a.example",
         {"See [x].\n\nMore\n\n[x]: https://a.example"}},
        {"reference definition inside a fence is code",
         "```\n[x]: y\n```\n\nB",
         {"```\n[x]: y\n```\n\n", "B"}},
        {"Chinese paragraphs", u"第一段。\n\n第二段，还在写"_qs, {u"第一段。\n\n"_qs, u"第二段，还在写"_qs}},
    };
    // Joined with a mark that shows where the cuts are.
    for (const Case& c : cases)
        EXPECT_EQ(MarkdownSplit::blocks(c.markdown).join(u'|').toStdString(),
                  c.blocks.join(u'|').toStdString())
            << c.name;
}

// fencedCode gives the lines between the opening fence and its close, or up to the end while the
// fence is still open. It gives std::nullopt for a block that does not open with a fence of at
// least three backticks or tildes, and a four-space indent does not count as a fence.
TEST(MarkdownSplitTest, FencedCodeIsTheLinesBetweenTheFences) {
    struct CodeCase {
        const char* name;
        QString block;
        std::optional<QString> code;
    };
    // Indent rule: the fence is indented two spaces, so two spaces come off each line and "    a"
    // becomes "  a". A closing fence must use the same character and be at least as long as the
    // opening fence.
    const CodeCase cases[] = {
        {"backticks with a language", "```python\ndef f():\n    return 1\n```", "def f():\n    return 1"},
        {"tildes", "~~~\na\n~~~", "a"},
        {"still open while streaming", "```\na\n\nb", "a\n\nb"},
        {"a shorter fence inside stays code", "````\n```\nx\n````", "```\nx"},
        {"the other fence character stays code", "```\n~~~\n```", "~~~"},
        {"indented fence takes its indent off the lines", "  ```\n    a\n  b\n  ```", "  a\nb"},
        {"windows line ends", "```\r\na\r\n```\r\n", "a"},
        {"empty code", "```\n```", ""},
        {"prose", "Hello ```", std::nullopt},
        {"two backticks are inline code", "``a``", std::nullopt},
        {"four spaces make indented code, not a fence", "    ```\na", std::nullopt},
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(MarkdownSplit::fencedCode(c.block), c.code) << c.name;
}

// Lines made by line(i) for i in [0, count), each ending in a line break.
QString lines(int count, const std::function<QString(int)>& line) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += line(i) + u'\n';
    return text;
}

// A part is normally 32 lines, so 100 link lines give 32+32+32+4. Lines are also weighed by their
// characters: three 3000-character lines give parts of two lines and one line.
TEST(MarkdownSplitTest, LongParagraphsAndBulletListsAreCutIntoParts) {
    const auto link = [](int i) { return QStringLiteral("[链接 %1](https://example.com/a_b/%1)").arg(i); };
    const auto item = [](int i) { return QStringLiteral("- item %1\n  more of it").arg(i); };
    struct PartsCase {
        const char* name;
        QString block;
        // These are the newline counts of the parts, in order. lines() ends every line with a
        // break, so each count equals that part's number of lines.
        QList<int> lines; // of each part
    };
    const PartsCase cases[] = {
        {"a short paragraph stays whole", lines(32, link), {32}},
        {"a paragraph of links", lines(100, link), {32, 32, 32, 4}},
        {"a bullet list before its own items", lines(50, item), {32, 32, 32, 4}},
        {"a long line counts by its characters", lines(3, [](int) { return QString(3000, u'x'); }), {2, 1}},
        {"a numbered list keeps its numbers",
         lines(100, [](int i) { return QStringLiteral("%1. x").arg(i + 1); }),
         {100}},
        {"an underline would make all of it a heading", lines(100, link) + "===\n", {101}},
        {"a table's rule", "a | b\n" + lines(100, link) + "--|--\n", {102}},
        {"open emphasis waits for its close",
         "*" + lines(40, link) + "closed*\n" + lines(40, link),
         {41, 32, 8}},
        {"open inline code waits for its close", "`" + lines(80, link) + "`\n", {81}},
        {"no cut before a line that would open another block",
         lines(32, link) + lines(3, [](int i) { return QStringLiteral("%1. of them").arg(i + 2); }) +
             "last\n",
         {35, 1}},
        {"no cut after a line break made by a backslash",
         lines(31, link) + "end \\\n" + lines(3, link),
         {33, 2}},
        {"a paragraph's blank line and what follows stay in its last part",
         lines(40, link) + "\n    code\n",
         {32, 10}},
        {"code stays whole", "```\n" + lines(100, link) + "```", {101}},
        {"a quote stays whole", lines(100, [](int i) { return QStringLiteral("> %1").arg(i); }), {100}},
    };
    for (const PartsCase& c : cases) {
        const QStringList parts = MarkdownSplit::parts(c.block);
        QList<int> counts;
        for (const QString& part : parts)
            counts << int(part.count(u'\n'));
        EXPECT_EQ(counts, c.lines) << c.name;
        // Concatenating the parts must give the block back exactly, so no cut adds or drops a
        // character.
        EXPECT_EQ(parts.join(QString()), c.block) << c.name;
    }
}

} // namespace
