#include "util/MarkdownImageLinks.h"

namespace {

// The fence marker a line opens or closes ("```" or "~~~", three or more, up to three spaces in), or none.
QStringView fenceOf(QStringView line) {
    qsizetype i = 0;
    while (i < line.size() && i < 4 && line[i] == u' ')
        ++i;
    if (i > 3 || i >= line.size() || (line[i] != u'`' && line[i] != u'~'))
        return {};
    qsizetype end = i;
    while (end < line.size() && line[end] == line[i])
        ++end;
    return end - i >= 3 ? line.mid(i, end - i) : QStringView();
}

// The index just past the "]" that closes the "[" at open, brackets nesting and backslashes escaping; -1 if
// none.
qsizetype closingBracket(QStringView text, qsizetype open) {
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            ++i;
        } else if (text[i] == u'[') {
            ++depth;
        } else if (text[i] == u']' && --depth == 0) {
            return i + 1;
        } else if (text[i] == u'\n' && i + 1 < text.size() && text[i + 1] == u'\n') {
            return -1; // a blank line ends the paragraph
        }
    }
    return -1;
}

// Link text that shows the address as it is: markdown's punctuation escaped.
QString escapedLinkText(QStringView address) {
    QString out;
    for (QChar c : address) {
        if (QStringView(u"\\`*_[]()<>!#").contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

// One line outside fenced code: images become links, code spans are copied unchanged.
void convertLine(QStringView line, QString& out) {
    for (qsizetype i = 0; i < line.size();) {
        const QChar c = line[i];
        if (c == u'\\' && i + 1 < line.size()) {
            out += line.mid(i, 2);
            i += 2;
        } else if (c == u'`') {
            qsizetype run = i;
            while (run < line.size() && line[run] == u'`')
                ++run;
            const QStringView ticks = line.mid(i, run - i);
            qsizetype close = line.indexOf(ticks, run);
            // A closing run must be exactly as long as the opening one.
            while (close >= 0 && close + ticks.size() < line.size() && line[close + ticks.size()] == u'`')
                close = line.indexOf(ticks, close + ticks.size() + 1);
            const qsizetype end = close >= 0 ? close + ticks.size() : run;
            out += line.mid(i, end - i);
            i = end;
        } else if (c == u'!' && i + 1 < line.size() && line[i + 1] == u'[') {
            const qsizetype afterAlt = closingBracket(line, i + 1);
            if (afterAlt < 0 || afterAlt >= line.size() ||
                (line[afterAlt] != u'(' && line[afterAlt] != u'[')) {
                out += c;
                ++i;
                continue;
            }
            const QStringView alt = line.mid(i + 2, afterAlt - i - 3);
            if (alt.trimmed().isEmpty() && line[afterAlt] == u'(') {
                const qsizetype close = line.indexOf(u')', afterAlt);
                const QStringView destination =
                    line.mid(afterAlt + 1, (close < 0 ? line.size() : close) - afterAlt - 1).trimmed();
                const QStringView address = destination.left(
                    destination.indexOf(u' ') < 0 ? destination.size() : destination.indexOf(u' '));
                out += u'[' + escapedLinkText(address) + u']';
            } else {
                out += line.mid(i + 1, afterAlt - i - 1);
            }
            i = afterAlt;
        } else {
            out += c;
            ++i;
        }
    }
}

} // namespace

QString markdownImagesAsLinks(QStringView markdown) {
    if (!markdown.contains(u"!["))
        return markdown.toString();
    QString out;
    out.reserve(markdown.size() + 16);
    QStringView fence;
    qsizetype start = 0;
    while (start <= markdown.size()) {
        qsizetype end = markdown.indexOf(u'\n', start);
        if (end < 0)
            end = markdown.size();
        const QStringView line = markdown.mid(start, end - start);
        const QStringView marker = fenceOf(line);
        if (!fence.isEmpty()) {
            out += line;
            if (!marker.isEmpty() && marker[0] == fence[0] && marker.size() >= fence.size())
                fence = {};
        } else if (!marker.isEmpty()) {
            out += line;
            fence = marker;
        } else {
            convertLine(line, out);
        }
        if (end < markdown.size())
            out += u'\n';
        start = end + 1;
    }
    return out;
}
