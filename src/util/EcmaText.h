#pragma once

#include <QLatin1StringView>
#include <QStringView>

// Character classes, trimming and case-insensitive search with the meaning that ECMAScript patterns (outside
// Unicode mode) give them, for the text rules of assistant replies: \s is Unicode white space, \w and \b are
// ASCII, and the "i" flag folds only ASCII letters (a non-ASCII letter never matches an ASCII one). Written
// as plain scans rather than through a regex engine, whose \s and \w would need the Unicode property switch
// that also widens \w.
namespace EcmaText {

// \s: TAB, LF, VT, FF, CR, space, NBSP, the other Zs spaces, LS, PS and the byte order mark.
constexpr bool isSpace(char16_t c) {
    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0xA0)
        return false;
    return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// White space as ordinary string trimming sees it: \s plus NEL (U+0085), which the pattern class lacks.
constexpr bool isTrimSpace(char16_t c) {
    return c == 0x85 || isSpace(c);
}

constexpr bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
constexpr bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
// \w
constexpr bool isWordChar(char16_t c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_';
}

QStringView trimmedStart(QStringView s);
QStringView trimmedEnd(QStringView s);
QStringView trimmed(QStringView s);
bool containsSpace(QStringView s);

// needle is lower case ASCII.
bool startsWithIgnoringCase(QStringView s, QLatin1StringView needle);
qsizetype indexOfIgnoringCase(QStringView haystack, QLatin1StringView needle, qsizetype from = 0);

} // namespace EcmaText
