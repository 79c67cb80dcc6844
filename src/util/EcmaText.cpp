/*
 * Implements trimming, the white-space test and ASCII-only caseless search for the ECMAScript text
 * rules, all as direct loops over UTF-16 units.
 */
#include "util/EcmaText.h"

#include <algorithm>

namespace EcmaText {

namespace {

constexpr char16_t asciiLower(char16_t c) {
    // Only A to Z are folded, so non-ASCII letters keep their case.
    return c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
}

} // namespace

QStringView trimmedStart(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && isTrimSpace(s[i].unicode()))
        ++i;
    return s.sliced(i);
}

QStringView trimmedEnd(QStringView s) {
    qsizetype n = s.size();
    while (n > 0 && isTrimSpace(s[n - 1].unicode()))
        --n;
    return s.first(n);
}

QStringView trimmed(QStringView s) {
    return trimmedStart(trimmedEnd(s));
}

bool containsSpace(QStringView s) {
    for (const QChar c : s)
        if (isSpace(c.unicode()))
            return true;
    return false;
}

bool startsWithIgnoringCase(QStringView s, QLatin1StringView needle) {
    if (s.size() < needle.size())
        return false;
    for (qsizetype i = 0; i < needle.size(); ++i)
        if (asciiLower(s[i].unicode()) != char16_t(needle[i].unicode()))
            return false;
    return true;
}

qsizetype indexOfIgnoringCase(QStringView haystack, QLatin1StringView needle, qsizetype from) {
    const auto caseless =
        std::find_if(needle.begin(), needle.end(), [](char c) { return !isAsciiLetter(c); });
    if (caseless == needle.end()) {
        // A needle made only of letters, or an empty one, is tried at every position. An empty
        // needle returns from whenever from is within the text.
        for (qsizetype i = from; i + needle.size() <= haystack.size(); ++i)
            if (startsWithIgnoringCase(haystack.sliced(i), needle))
                return i;
        return -1;
    }
    // Anchored on a character without case (the ":" of "media:"), which QStringView finds with a vectorised
    // scan: candidates are rare, so long texts without the needle cost little.
    const qsizetype anchor = caseless - needle.begin();
    for (qsizetype at = haystack.indexOf(QLatin1Char(*caseless), from + anchor); at >= 0;
         at = haystack.indexOf(QLatin1Char(*caseless), at + 1))
        if (startsWithIgnoringCase(haystack.sliced(at - anchor), needle))
            return at - anchor;
    return -1;
}

} // namespace EcmaText
