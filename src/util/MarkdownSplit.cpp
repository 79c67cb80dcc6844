#include "util/MarkdownSplit.h"

#include <algorithm>

namespace {

bool isBlank(QStringView line) {
    for (QChar c : line)
        if (c != u' ' && c != u'\t' && c != u'\r')
            return false;
    return true;
}

// Leading spaces of a line; CommonMark allows up to three before a block marker.
qsizetype indentOf(QStringView line) {
    qsizetype i = 0;
    while (i < line.size() && line[i] == u' ')
        ++i;
    return i;
}

bool endsMarker(QStringView line, qsizetype at) {
    return at >= line.size() || line[at] == u' ' || line[at] == u'\t' || line[at] == u'\r';
}

// "- ", "+ ", "* ", "1. ", "12) ": a line that may belong to a list opened above the blank line.
bool startsListItem(QStringView line) {
    if (line.isEmpty())
        return false;
    if (line[0] == u'-' || line[0] == u'+' || line[0] == u'*')
        return endsMarker(line, 1);
    qsizetype digits = 0;
    while (digits < line.size() && digits < 10 && line[digits].isDigit() && line[digits].unicode() < 128)
        ++digits;
    return digits > 0 && digits <= 9 && digits < line.size() &&
           (line[digits] == u'.' || line[digits] == u')') && endsMarker(line, digits + 1);
}

// "[label]: destination", possibly indented by up to three spaces.
bool isReferenceDefinition(QStringView line) {
    const qsizetype indent = indentOf(line);
    if (indent > 3 || indent >= line.size() || line[indent] != u'[')
        return false;
    const qsizetype close = line.indexOf(u']', indent + 1);
    return close > indent + 1 && close + 1 < line.size() && line[close + 1] == u':';
}

// The fence a line opens or closes: "```" or "~~~" (three or more), indented by up to three spaces.
struct Fence {
    QChar marker;
    qsizetype length = 0;
};

Fence fenceOf(QStringView line) {
    const qsizetype indent = indentOf(line);
    if (indent > 3 || indent >= line.size() || (line[indent] != u'`' && line[indent] != u'~'))
        return {};
    const QChar marker = line[indent];
    qsizetype end = indent;
    while (end < line.size() && line[end] == marker)
        ++end;
    if (end - indent < 3)
        return {};
    return {marker, end - indent};
}

// A closing fence: the opening one's character, at least as many, nothing else but blanks.
bool closes(const Fence& open, QStringView line) {
    const Fence fence = fenceOf(line);
    return fence.marker == open.marker && fence.length >= open.length &&
           isBlank(line.mid(indentOf(line) + fence.length));
}

// Lines that may underline a setext heading, rule a table's header or break the text ("---", "===", "|:-|",
// "* * *"): around them the lines above may take another meaning, so a block holding one is never cut.
bool isRuleLike(QStringView line) {
    bool marked = false;
    for (QChar c : line) {
        if (c == u'-' || c == u'=' || c == u'|' || c == u':' || c == u'*' || c == u'_' || c == u'+')
            marked = true;
        else if (c != u' ' && c != u'\t' && c != u'\r')
            return false;
    }
    return marked;
}

bool isBulletItem(QStringView line) {
    return !line.isEmpty() && (line[0] == u'-' || line[0] == u'+' || line[0] == u'*') && endsMarker(line, 1);
}

// A line that, at the start of a text, opens something other than a paragraph, though within a paragraph it
// may be plain text ("2. of", an indented line, "<b>").
bool opensOtherBlock(QStringView line) {
    if (line.isEmpty() || line[0] == u' ' || line[0] == u'\t' || startsListItem(line) || fenceOf(line).length)
        return true;
    return QStringView(u"#>|<=").contains(line[0]);
}

// Whether the inline markup opened so far is closed again: an even count of the characters that open and
// close spans by themselves, as many closing brackets as opening ones. An underscore inside a word opens
// nothing; an escaped character counts for nothing.
class InlineBalance {
public:
    void add(QStringView line) {
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == u'\\')
                ++i;
            else if (c == u'`')
                _open ^= kBacktick;
            else if (c == u'*')
                _open ^= kStar;
            else if (c == u'~')
                _open ^= kTilde;
            else if (c == u'_' && !(i > 0 && i + 1 < line.size() && line[i - 1].isLetterOrNumber() &&
                                    line[i + 1].isLetterOrNumber()))
                _open ^= kUnderscore;
            else if (c == u'[' || c == u'(' || c == u'<')
                ++_depth;
            else if (c == u']' || c == u')' || c == u'>')
                --_depth;
        }
    }
    bool closed() const { return _open == 0 && _depth == 0; }

private:
    static constexpr unsigned kBacktick = 1, kStar = 2, kTilde = 4, kUnderscore = 8;
    unsigned _open = 0;
    int _depth = 0;
};

// A part is cut at the first place it may be once it holds this many lines or characters.
constexpr int kPartLines = 32;
constexpr qsizetype kPartChars = 4000;

} // namespace

QStringList MarkdownSplit::blocks(QStringView markdown) {
    QList<qsizetype> starts{0};
    bool previousBlank = false;
    // A list is open: after a blank line, an item or an indented line may still belong to it.
    bool inList = false;
    Fence open;
    qsizetype start = 0;
    while (start < markdown.size()) {
        qsizetype end = markdown.indexOf(u'\n', start);
        if (end < 0)
            end = markdown.size();
        const QStringView line = markdown.mid(start, end - start);
        if (open.length > 0) {
            if (closes(open, line))
                open = {};
            previousBlank = false;
        } else if (isReferenceDefinition(line)) {
            starts = {0};
            break;
        } else if (isBlank(line)) {
            previousBlank = true;
        } else {
            const qsizetype indent = indentOf(line);
            const bool codeIndent = indent >= 4 || line[indent] == u'\t';
            const bool led = indent > 0 || codeIndent;
            const bool item = !codeIndent && startsListItem(line.mid(indent));
            // Indented code may hold blank lines, so a cut never goes before four spaces or a tab.
            if (previousBlank && start > 0 && !codeIndent && (inList ? !led && !item : true))
                starts << start;
            if (item)
                inList = true;
            else if (previousBlank && !led)
                inList = false;
            open = fenceOf(line);
            previousBlank = false;
        }
        start = end + 1;
    }
    QStringList pieces;
    if (markdown.isEmpty())
        return pieces;
    starts << markdown.size();
    for (qsizetype i = 0; i + 1 < starts.size(); ++i)
        pieces << markdown.mid(starts[i], starts[i + 1] - starts[i]).toString();
    return pieces;
}

QStringList MarkdownSplit::parts(QStringView block) {
    QList<QStringView> lines;
    for (QStringView line : block.tokenize(u'\n'))
        lines << line;
    const QStringView first = lines.value(0);
    const bool list = isBulletItem(first);
    const bool paragraph = !list && !first.isEmpty() && !opensOtherBlock(first);
    if ((!list && !paragraph) || std::any_of(lines.cbegin(), lines.cend(), isRuleLike))
        return {block.toString()};
    QStringList parts;
    qsizetype partStart = 0;
    qsizetype lineStart = 0;
    int partLines = 0;
    InlineBalance balance;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines.at(i);
        const bool full = partLines >= kPartLines || lineStart - partStart >= kPartChars;
        // A backslash ending the line before is a line break within the whole, a backslash alone at a part's
        // end.
        if (i > 0 && full &&
            (list ? isBulletItem(line) && line[0] == first[0]
                  : !opensOtherBlock(line) && balance.closed() && !lines.at(i - 1).endsWith(u'\\'))) {
            parts << block.mid(partStart, lineStart - partStart).toString();
            partStart = lineStart;
            partLines = 0;
        }
        // A paragraph ends at a blank line; what follows it (indented code) stays with the last part.
        if (paragraph && isBlank(line))
            break;
        if (paragraph)
            balance.add(line);
        ++partLines;
        lineStart += line.size() + 1;
    }
    parts << block.mid(partStart).toString();
    return parts;
}

std::optional<QString> MarkdownSplit::fencedCode(QStringView block) {
    qsizetype end = block.indexOf(u'\n');
    if (end < 0)
        end = block.size();
    const QStringView opening = block.first(end);
    const Fence open = fenceOf(opening);
    if (open.length == 0)
        return std::nullopt;
    // Code lines lose as many leading spaces as the opening fence had.
    const qsizetype indent = indentOf(opening);
    QStringList lines;
    qsizetype start = end + 1;
    while (start < block.size()) {
        end = block.indexOf(u'\n', start);
        if (end < 0)
            end = block.size();
        QStringView line = block.mid(start, end - start);
        if (closes(open, line))
            break;
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines << line.mid(std::min(indent, indentOf(line))).toString();
        start = end + 1;
    }
    return lines.join(u'\n');
}
