#include "util/SplitMediaFromOutput.h"

#include "util/EcmaText.h"
#include "util/RemoteMediaUrl.h"

#include <QList>
#include <algorithm>
#include <optional>

using namespace EcmaText;

// The rules below are ECMAScript patterns in their original form; each is written as a scan that matches
// exactly what the pattern in the comment matches (see EcmaText for the character classes).
namespace {

constexpr qsizetype kMaxMediaLength = 4096;
constexpr QLatin1StringView kMediaWord("media:");
constexpr QLatin1StringView kAudioTag("[[audio_as_voice]]");

struct FenceSpan {
    qsizetype start; // inclusive
    qsizetype end;   // exclusive
};

struct MediaCheck {
    bool allowSpaces = false;
    bool allowBareFilename = false;
};

// A match of "\bMEDIA:\s*`?([^\n]+)`?" (case-insensitive) in one line; both the match and its payload run to
// the line's end.
struct MediaToken {
    qsizetype start;
    qsizetype payloadStart;
};

// Whether s holds count c's in a row. Searching for the single character is vectorised; a substring search
// costs several times as much on replies that do not hold it.
bool _containsRun(QStringView s, QChar c, qsizetype count) {
    for (qsizetype at = s.indexOf(c); at >= 0; at = s.indexOf(c, at + 1)) {
        qsizetype end = at + 1;
        while (end < s.size() && end - at < count && s[end] == c)
            ++end;
        if (end - at == count)
            return true;
        at = end - 1;
    }
    return false;
}

bool _mayContainFenceMarkers(QStringView s) {
    return _containsRun(s, u'`', 3) || _containsRun(s, u'~', 3);
}

QStringView _fenceMarker(QStringView line) {
    const QStringView rest = trimmedStart(line);
    return rest.startsWith(u"```") || rest.startsWith(u"~~~") ? rest.first(3) : QStringView();
}

// Both fence lines belong to their span; a fence never closed runs to the end of the text.
QList<FenceSpan> _parseFenceSpans(QStringView s) {
    QList<FenceSpan> spans;
    QStringView openMarker;
    qsizetype openStart = 0;
    qsizetype offset = 0;
    for (const QStringView line : s.tokenize(u'\n')) {
        const QStringView marker = _fenceMarker(line);
        if (!marker.isEmpty() && openMarker.isEmpty()) {
            openMarker = marker;
            openStart = offset;
        } else if (!marker.isEmpty() && marker == openMarker) {
            spans.append({openStart, offset + line.size() + 1});
            openMarker = {};
        }
        offset += line.size() + 1;
    }
    if (!openMarker.isEmpty())
        spans.append({openStart, s.size()});
    return spans;
}

bool _isInsideFence(const QList<FenceSpan>& spans, qsizetype offset) {
    return std::any_of(spans.cbegin(), spans.cend(),
                       [offset](const FenceSpan& span) { return span.start <= offset && offset < span.end; });
}

// The line, less leading white space and upper-cased, starts with "MEDIA:". Upper-casing maps the dotless ı
// to "I" as well; no other character upper-cases to a letter of the word.
bool _startsWithMediaWord(QStringView line) {
    static constexpr char16_t upper[] = u"MEDIA:";
    const QStringView rest = trimmedStart(line);
    if (rest.size() < kMediaWord.size())
        return false;
    for (qsizetype i = 0; i < kMediaWord.size(); ++i)
        if (rest[i].toUpper() != QChar(upper[i]))
            return false;
    return true;
}

std::optional<MediaToken> _findMediaToken(QStringView line) {
    for (qsizetype at = indexOfIgnoringCase(line, kMediaWord); at >= 0;
         at = indexOfIgnoringCase(line, kMediaWord, at + 1)) {
        if (at > 0 && isWordChar(line[at - 1].unicode()))
            continue;
        const qsizetype afterWord = at + kMediaWord.size();
        // The payload needs a character, and any later "MEDIA:" would have even fewer after it.
        if (afterWord == line.size())
            return std::nullopt;
        qsizetype p = afterWord;
        while (p < line.size() && isSpace(line[p].unicode()))
            ++p;
        if (p + 1 < line.size() && line[p] == u'`')
            return MediaToken{at, p + 1};
        // With nothing after the spaces, backtracking hands the last space to the payload.
        return MediaToken{at, p < line.size() ? p : p - 1};
    }
    return std::nullopt;
}

std::optional<QStringView> _unwrapQuoted(QStringView payload) {
    const QStringView t = trimmed(payload);
    if (t.size() < 2)
        return std::nullopt;
    const QChar quote = t.front();
    if (quote != t.back() || (quote != u'"' && quote != u'\'' && quote != u'`'))
        return std::nullopt;
    return trimmed(t.sliced(1, t.size() - 2));
}

// "\s+" as separator, empty pieces dropped.
QList<QStringView> _splitAtSpaces(QStringView s) {
    QList<QStringView> parts;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= s.size(); ++i) {
        const bool boundary = i == s.size() || isSpace(s[i].unicode());
        if (boundary && start >= 0) {
            parts.append(s.sliced(start, i - start));
            start = -1;
        } else if (!boundary && start < 0) {
            start = i;
        }
    }
    return parts;
}

constexpr bool _isLeadingWrapper(char16_t c) {
    return c == u'`' || c == u'"' || c == u'\'' || c == u'[' || c == u'{' || c == u'(';
}

constexpr bool _isTrailingWrapper(char16_t c) {
    return c == u'`' || c == u'"' || c == u'\'' || c == u'\\' || c == u'}' || c == u')' || c == u']' ||
           c == u',';
}

// "^(.*\.\w{1,10})\\?"(?=[\]},:,]|$).*": the longest head ending in a file extension that is followed by an
// optional backslash, a double quote and a JSON delimiter or the end, i.e. a path with the rest of a
// serialised object after it. A shorter extension would leave a word character where the quote must be, so
// for each dot only the whole word run after it is tried, rightmost dot first.
std::optional<QStringView> _pathBeforeSerializedJson(QStringView s) {
    const auto delimiterOrEnd = [s](qsizetype i) {
        return i == s.size() || s[i] == u']' || s[i] == u'}' || s[i] == u',' || s[i] == u':';
    };
    for (qsizetype dot = s.lastIndexOf(u'.'); dot >= 0; dot = dot > 0 ? s.lastIndexOf(u'.', dot - 1) : -1) {
        qsizetype end = dot + 1;
        while (end < s.size() && isWordChar(s[end].unicode()))
            ++end;
        if (end - dot - 1 < 1 || end - dot - 1 > 10)
            continue;
        qsizetype quote = end;
        if (quote < s.size() && s[quote] == u'\\')
            ++quote;
        if (quote < s.size() && s[quote] == u'"' && delimiterOrEnd(quote + 1))
            return s.first(end);
    }
    return std::nullopt;
}

QStringView _cleanCandidate(QStringView raw) {
    qsizetype from = 0;
    qsizetype to = raw.size();
    while (from < to && _isLeadingWrapper(raw[from].unicode()))
        ++from;
    while (to > from && _isTrailingWrapper(raw[to - 1].unicode()))
        --to;
    const QStringView cleaned = raw.sliced(from, to - from);
    return _pathBeforeSerializedJson(cleaned).value_or(cleaned);
}

QStringView _withoutFileScheme(QStringView s) {
    return s.startsWith(u"file://") ? s.sliced(7) : s;
}

// "^[a-zA-Z]:[\\/]"
bool _matchesWindowsDrive(QStringView s) {
    return s.size() >= 3 && isAsciiLetter(s[0].unicode()) && s[1] == u':' && (s[2] == u'\\' || s[2] == u'/');
}

// "^[a-zA-Z][a-zA-Z0-9+.-]*:"
bool _matchesScheme(QStringView s) {
    if (s.isEmpty() || !isAsciiLetter(s[0].unicode()))
        return false;
    for (qsizetype i = 1; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == u':')
            return true;
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != u'+' && c != u'.' && c != u'-')
            return false;
    }
    return false;
}

// "(?:^|[/\\])\.\.(?:[/\\]|$)"; it also covers a leading "../" and a bare "..".
bool _hasTraversalSegment(QStringView s) {
    const auto isSlash = [](QChar c) { return c == u'/' || c == u'\\'; };
    for (qsizetype i = s.indexOf(u".."); i >= 0; i = s.indexOf(u"..", i + 1)) {
        const bool segmentStart = i == 0 || isSlash(s[i - 1]);
        const bool segmentEnd = i + 2 == s.size() || isSlash(s[i + 2]);
        if (segmentStart && segmentEnd)
            return true;
    }
    return false;
}

// "\.\w{1,10}$"
bool _hasFileExt(QStringView s) {
    qsizetype i = s.size();
    while (i > 0 && isWordChar(s[i - 1].unicode()))
        --i;
    const qsizetype extension = s.size() - i;
    return extension >= 1 && extension <= 10 && i > 0 && s[i - 1] == u'.';
}

bool _isSupportedHomeRelativePath(QStringView s) {
    return s.startsWith(u"~/") || s.startsWith(u"~\\");
}

bool _hasTraversalOrUnsupportedHomeDirPrefix(QStringView s) {
    return (s.startsWith(u'~') && !_isSupportedHomeRelativePath(s)) || _hasTraversalSegment(s);
}

// Not a URI, but with a slash or backslash in it: a relative path.
bool _isSlashedNonUri(QStringView s) {
    return !_matchesScheme(s) && (s.contains(u'/') || s.contains(u'\\'));
}

bool _startsLikeAbsolutePath(QStringView s) {
    return s.startsWith(u'/') || _matchesWindowsDrive(s) || s.startsWith(u"\\\\");
}

bool _isLikelyLocalPath(QStringView s) {
    if (_hasTraversalOrUnsupportedHomeDirPrefix(s))
        return false;
    if (_startsLikeAbsolutePath(s) || s.startsWith(u"./") || _isSupportedHomeRelativePath(s))
        return true;
    return _isSlashedNonUri(s);
}

// Wider than _isLikelyLocalPath: traversal and "~user" forms count too, so that such a token is dropped
// instead of being shown.
bool _looksLikeLocalFilePath(QStringView s) {
    if (_startsLikeAbsolutePath(s) || s.startsWith(u"./") || s.startsWith(u"../") || s.startsWith(u'~'))
        return true;
    return _isSlashedNonUri(s);
}

bool _isValidMedia(QStringView c, MediaCheck check = {}) {
    if (c.isEmpty() || c.size() > kMaxMediaLength)
        return false;
    if (!check.allowSpaces && containsSpace(c))
        return false;
    if (startsWithIgnoringCase(c, QLatin1StringView("http://")) ||
        startsWithIgnoringCase(c, QLatin1StringView("https://")))
        return isAllowedRemoteMediaUrl(c.toString());
    if (_isLikelyLocalPath(c))
        return true;
    if (_hasTraversalOrUnsupportedHomeDirPrefix(c) || !check.allowBareFilename)
        return false;
    return !_matchesScheme(c) && _hasFileExt(c);
}

// Blanks before a line feed go, a run of line feeds becomes one, and any other run of two or more spaces or
// tabs becomes one space: the replacements "[ \t]+\n" → "\n", "[ \t]{2,}" → " ", "\n{2,}" → "\n" in that
// order, done in one pass over each run of blanks. Runs that stay as they are (the single blanks between
// words) are copied with the text around them.
QString _collapseBlankRuns(QStringView s) {
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; };
    QString out;
    qsizetype copied = 0;
    for (qsizetype runStart = 0; runStart < s.size();) {
        if (!isBlank(s[runStart])) {
            ++runStart;
            continue;
        }
        qsizetype runEnd = runStart;
        qsizetype tail = runStart;
        for (; runEnd < s.size() && isBlank(s[runEnd]); ++runEnd)
            if (s[runEnd] == u'\n')
                tail = runEnd + 1;
        const bool hasLineFeed = tail > runStart;
        const QStringView rest = runEnd - tail >= 2 ? QStringView(u" ") : s.sliced(tail, runEnd - tail);
        if ((hasLineFeed ? 1 : 0) + rest.size() != runEnd - runStart) {
            if (out.isEmpty())
                out.reserve(s.size());
            out += s.sliced(copied, runStart - copied);
            if (hasLineFeed)
                out += u'\n';
            out += rest;
            copied = runEnd;
        }
        runStart = runEnd;
    }
    out += s.sliced(copied);
    return out;
}

// "\n{2,}" → "\n"
QString _collapseLineFeedRuns(QStringView s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s[i] != u'\n' || i == 0 || s[i - 1] != u'\n')
            out += s[i];
    return out;
}

QString _cleanLineText(QStringView s) {
    return trimmed(_collapseBlankRuns(s)).toString();
}

// Removes "[[audio_as_voice]]" in any letter case and tidies what is left; true when the tag was there.
bool _parseAudioTag(QString& text) {
    qsizetype at = indexOfIgnoringCase(text, kAudioTag);
    if (at < 0)
        return false;
    QString out;
    qsizetype from = 0;
    for (; at >= 0; at = indexOfIgnoringCase(text, kAudioTag, from)) {
        out += QStringView(text).sliced(from, at - from);
        from = at + kAudioTag.size();
    }
    out += QStringView(text).sliced(from);
    text = trimmed(_collapseLineFeedRuns(trimmed(out))).toString();
    return true;
}

// Handles one token: accepted references go to media. Returns what the token leaves on its line: the refused
// parts when something was accepted, nothing for a refused local-looking path, else the token unchanged.
QString _consumeToken(QStringView matched, QStringView payload, QStringList& media, bool& consumed) {
    const std::optional<QStringView> unwrapped = _unwrapQuoted(payload);
    const bool quoted = unwrapped.has_value();
    const QList<QStringView> parts = quoted ? QList<QStringView>{*unwrapped} : _splitAtSpaces(payload);

    qsizetype lastAccepted = -1;
    int acceptedCount = 0;
    QStringList refused;
    for (const QStringView part : parts) {
        const QStringView candidate = _withoutFileScheme(_cleanCandidate(part));
        if (_isValidMedia(candidate, {.allowSpaces = quoted})) {
            media.append(candidate.toString());
            lastAccepted = media.size() - 1;
            ++acceptedCount;
            consumed = true;
        } else {
            refused.append(part.toString());
        }
    }

    const QStringView trimmedPayload = trimmed(payload);
    const bool looksLocal = _looksLikeLocalFilePath(trimmedPayload) || trimmedPayload.startsWith(u"file://");
    const QStringView whole = _withoutFileScheme(_cleanCandidate(payload));

    // A local path with a blank, split apart above: its first piece passed alone, so take the whole instead.
    if (!quoted && acceptedCount == 1 && !refused.isEmpty() && containsSpace(payload) && looksLocal &&
        _isValidMedia(whole, {.allowSpaces = true})) {
        media[lastAccepted] = whole.toString();
        refused.clear();
    }
    // A bare file name, possibly with blanks, quoted or not.
    if (acceptedCount == 0 && _isValidMedia(whole, {.allowSpaces = true, .allowBareFilename = true})) {
        media.append(whole.toString());
        ++acceptedCount;
        refused.clear();
        consumed = true;
    }

    if (acceptedCount > 0)
        return refused.join(u' ');
    if (looksLocal) {
        consumed = true;
        return {};
    }
    return matched.toString();
}

} // namespace

bool mayHoldMediaMarker(QStringView text) {
    return indexOfIgnoringCase(text, kMediaWord) >= 0 || _containsRun(text, u'[', 2);
}

SplitMediaResult splitMediaFromOutput(const QString& raw) {
    const qsizetype length = trimmedEnd(raw).size();
    const QString s = length == raw.size() ? raw : raw.first(length);
    if (trimmedStart(s).isEmpty())
        return {};
    // Decided before any line is looked at: most replies and deltas mention neither marker.
    if (!mayHoldMediaMarker(s))
        return {s, {}};

    const QList<FenceSpan> fences = _mayContainFenceMarkers(s) ? _parseFenceSpans(s) : QList<FenceSpan>();
    QStringList media;
    bool consumed = false;
    QString kept;
    kept.reserve(s.size());
    bool firstKept = true;
    const auto keep = [&](QStringView line) {
        if (!firstKept)
            kept += u'\n';
        kept += line;
        firstKept = false;
    };

    qsizetype offset = 0;
    for (const QStringView line : QStringView(s).tokenize(u'\n')) {
        const qsizetype lineStart = offset;
        offset += line.size() + 1;
        std::optional<MediaToken> token;
        if (!_isInsideFence(fences, lineStart) && _startsWithMediaWord(line))
            token = _findMediaToken(line);
        if (!token) {
            keep(line);
            continue;
        }
        const QString rest =
            line.first(token->start).toString() +
            _consumeToken(line.sliced(token->start), line.sliced(token->payloadStart), media, consumed);
        const QString cleaned = _cleanLineText(rest);
        if (!cleaned.isEmpty())
            keep(cleaned);
    }

    QString normalized = trimmed(_collapseBlankRuns(kept)).toString();
    const bool audioTag = _parseAudioTag(normalized);
    if (media.isEmpty())
        return {consumed || audioTag ? normalized : s, {}};
    return {normalized, media};
}
