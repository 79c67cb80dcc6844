#include "util/StringUtil.h"

#include "util/EcmaText.h"

#include <array>
#include <utility>

using namespace EcmaText;

// Each step is an ECMAScript pattern whose matches are removed (a global replace by ""), written as a scan
// that matches exactly what the pattern in the comment matches, left to right, leftmost and greedy.
namespace {

// The end of the run of non-space characters starting at from.
qsizetype nonSpaceRunEnd(QStringView s, qsizetype from) {
    while (from < s.size() && !isSpace(s[from].unicode()))
        ++from;
    return from;
}

// Removes every match; matchAt gives the length of the match that starts at a position, or 0 for none.
template <typename MatchAt> QString removeMatches(QStringView s, MatchAt matchAt) {
    QString out;
    out.reserve(s.size());
    qsizetype copied = 0;
    qsizetype p = 0;
    while (p < s.size()) {
        const qsizetype length = matchAt(s, p);
        if (length == 0) {
            ++p;
            continue;
        }
        out += s.sliced(copied, p - copied);
        p += length;
        copied = p;
    }
    out += s.sliced(copied);
    return out;
}

// A case-insensitive prefix and then "[^\s]+": the rest of the non-space run.
qsizetype prefixedRunAt(QStringView s, qsizetype p, qsizetype prefixLength) {
    const qsizetype end = nonSpaceRunEnd(s, p + prefixLength);
    return end > p + prefixLength ? end - p : 0;
}

// "https?://[^\s]+", case-insensitive.
qsizetype webAddressAt(QStringView s, qsizetype p) {
    const QStringView rest = s.sliced(p);
    if (startsWithIgnoringCase(rest, QLatin1StringView("https://")))
        return prefixedRunAt(s, p, 8);
    if (startsWithIgnoringCase(rest, QLatin1StringView("http://")))
        return prefixedRunAt(s, p, 7);
    return 0;
}

// "www\.[^\s]+", case-insensitive.
qsizetype wwwAddressAt(QStringView s, qsizetype p) {
    return startsWithIgnoringCase(s.sliced(p), QLatin1StringView("www.")) ? prefixedRunAt(s, p, 4) : 0;
}

constexpr bool isLabelChar(char16_t c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'-';
}

constexpr bool isMailLocalChar(char16_t c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'.' || c == u'_' || c == u'%' || c == u'+' ||
           c == u'-';
}

constexpr bool isMailDomainChar(char16_t c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'.' || c == u'-';
}

qsizetype runEnd(QStringView s, qsizetype from, bool (*inClass)(char16_t)) {
    while (from < s.size() && inClass(s[from].unicode()))
        ++from;
    return from;
}

// A leading class run ends where it ends wherever inside it a match starts, so every start inside a run that
// failed fails as well; `failedUntil` skips them, which keeps long runs linear.
struct RunMatcher {
    qsizetype failedUntil = 0;
};

// "[a-zA-Z0-9-]+\.[a-zA-Z]{2,}[^\s]*": the label run must be followed by a dot and two letters; the match
// then takes the rest of the non-space run.
struct DomainLikeMatcher : RunMatcher {
    qsizetype operator()(QStringView s, qsizetype p) {
        if (p < failedUntil || !isLabelChar(s[p].unicode()))
            return 0;
        const qsizetype dot = runEnd(s, p, isLabelChar);
        if (dot + 2 < s.size() && s[dot] == u'.' && isAsciiLetter(s[dot + 1].unicode()) &&
            isAsciiLetter(s[dot + 2].unicode()))
            return nonSpaceRunEnd(s, dot + 3) - p;
        failedUntil = dot;
        return 0;
    }
};

// "[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}": the domain run gives back characters until a dot that is
// followed by two or more letters, rightmost such dot first; the letters after it end the match.
struct MailAddressMatcher : RunMatcher {
    qsizetype operator()(QStringView s, qsizetype p) {
        if (p < failedUntil || !isMailLocalChar(s[p].unicode()))
            return 0;
        const qsizetype at = runEnd(s, p, isMailLocalChar);
        if (at < s.size() && s[at] == u'@') {
            const qsizetype domainEnd = runEnd(s, at + 1, isMailDomainChar);
            for (qsizetype dot = domainEnd - 1; dot > at + 1; --dot) {
                if (s[dot] != u'.')
                    continue;
                const qsizetype lettersEnd = runEnd(s, dot + 1, isAsciiLetter);
                if (lettersEnd - dot - 1 >= 2)
                    return lettersEnd - p;
            }
        }
        failedUntil = at;
        return 0;
    }
};

// "\([^\s]+\)": from "(" to the last ")" of the same non-space run, with at least one character between. The
// run and its last ")" are shared by every "(" inside it, so they are found once per run.
struct ParenthesisedRunMatcher {
    qsizetype segmentEnd = -1;
    qsizetype lastClose = -1;

    qsizetype operator()(QStringView s, qsizetype p) {
        if (s[p] != u'(')
            return 0;
        if (p >= segmentEnd) {
            segmentEnd = nonSpaceRunEnd(s, p);
            const qsizetype close = s.sliced(p, segmentEnd - p).lastIndexOf(u')');
            lastClose = close < 0 ? -1 : p + close;
        }
        return lastClose >= p + 2 ? lastClose + 1 - p : 0;
    }
};

QString removeMarkdownMarkers(QStringView s) {
    static constexpr QStringView markers = u"*_#`[]{}|\\";
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (!markers.contains(c))
            out += c;
    return out;
}

// "[\u{lo}-\u{hi}]" in Unicode mode: whole code points, a surrogate pair counting as one.
QString removeCodePoints(QStringView s, char32_t lo, char32_t hi) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        const bool pair = i + 1 < s.size() && s[i].isHighSurrogate() && s[i + 1].isLowSurrogate();
        const char32_t codePoint = pair ? QChar::surrogateToUcs4(s[i], s[i + 1]) : s[i].unicode();
        const qsizetype width = pair ? 2 : 1;
        if (codePoint < lo || codePoint > hi)
            out += s.sliced(i, width);
        i += width;
    }
    return out;
}

constexpr std::array<std::pair<char32_t, char32_t>, 8> kEmojiRanges{{{0x1F600, 0x1F64F},
                                                                     {0x1F300, 0x1F5FF},
                                                                     {0x1F680, 0x1F6FF},
                                                                     {0x1F1E0, 0x1F1FF},
                                                                     {0x2600, 0x26FF},
                                                                     {0x2700, 0x27BF},
                                                                     {0x1F900, 0x1F9FF},
                                                                     {0x1FA70, 0x1FAFF}}};

// "\s+" → " ", then trimmed.
QString collapseSpaces(QStringView s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (!isSpace(s[i].unicode()))
            out += s[i];
        else if (i == 0 || !isSpace(s[i - 1].unicode()))
            out += u' ';
    }
    return trimmed(out).toString();
}

} // namespace

namespace StringUtil {

QString cleanTextForTts(const QString& text) {
    QString s = removeMatches(text, webAddressAt);
    s = removeMatches(s, wwwAddressAt);
    s = removeMatches(s, DomainLikeMatcher());
    s = removeMatches(s, MailAddressMatcher());
    s = removeMatches(s, ParenthesisedRunMatcher());
    s = removeMarkdownMarkers(s);
    // One pass per range, in order: a removal may join the halves of a surrogate pair that a later range
    // takes.
    for (const auto& [lo, hi] : kEmojiRanges)
        s = removeCodePoints(s, lo, hi);
    return collapseSpaces(s);
}

} // namespace StringUtil
