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
