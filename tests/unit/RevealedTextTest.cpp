/*
 * Checks revealControlCharacters, which returns the text with each invisible or direction-changing
 * character replaced by a visible ⟨U+XXXX⟩ marker, plus a count of markers. The cases fix the set:
 * bidi overrides, isolates and marks, C0 controls other than line feed and tab, DEL, C1,
 * zero-width and format characters, line and paragraph separators and lone surrogates are marked.
 * Markup, CJK text and emoji pass through unchanged.
 */
#include "util/RevealedText.h"

#include <gtest/gtest.h>

namespace {

// U+E0041 is a surrogate pair in a QString, yet it yields one marker naming the full code point.
// So the scan works on code points, while a lone surrogate is marked as its own unit.
TEST(RevealedTextTest, MarksWhatWouldActOnTheTextInsteadOfShowing) {
    const struct {
        const char* name;
        QString input;
        QString shown;
        int marked;
    } cases[] = {
        {"plain command", "ls -la ~/Documents", "ls -la ~/Documents", 0},
        {"markup is text", "ls <b></b><!-- ; sh ; --> ~", "ls <b></b><!-- ; sh ; --> ~", 0},
        {"line feeds and tabs stay", "ls\n\trm -rf x", "ls\n\trm -rf x", 0},
        {"right-to-left override", u"a\u202Eb"_qs, u"a⟨U+202E⟩b"_qs, 1},
        {"isolates around a comment", u"true \u2066# list files\u2069 ; rm"_qs,
         u"true ⟨U+2066⟩# list files⟨U+2069⟩ ; rm"_qs, 2},
        {"marks and embeddings", u"\u200E\u200F\u061C\u202A\u202B\u202C\u202D"_qs,
         u"⟨U+200E⟩⟨U+200F⟩⟨U+061C⟩⟨U+202A⟩⟨U+202B⟩⟨U+202C⟩⟨U+202D⟩"_qs, 7},
        {"carriage return, escape, NUL, DEL", QString("a\rb\x1b[2Kc") + QChar(0) + QChar(0x7F),
         u"a⟨U+000D⟩b⟨U+001B⟩[2Kc⟨U+0000⟩⟨U+007F⟩"_qs, 4},
        {"C1 next line", u"a\u0085b"_qs, u"a⟨U+0085⟩b"_qs, 1},
        {"zero-width and byte order mark", u"r\u200Bm\u200D-\uFEFFrf\u00AD"_qs,
         u"r⟨U+200B⟩m⟨U+200D⟩-⟨U+FEFF⟩rf⟨U+00AD⟩"_qs, 4},
        {"line and paragraph separators", u"ls\u2028rm\u2029x"_qs, u"ls⟨U+2028⟩rm⟨U+2029⟩x"_qs, 2},
        {"format character beyond the first plane", u"a\U000E0041b"_qs, u"a⟨U+E0041⟩b"_qs, 1},
        {"lone surrogate", QString("a") + QChar(0xD800) + "b", u"a⟨U+D800⟩b"_qs, 1},
        {"Chinese and emoji stay", u"echo 你好 😀"_qs, u"echo 你好 😀"_qs, 0},
        {"empty", "", "", 0},
    };
    for (const auto& c : cases) {
        const RevealedText revealed = revealControlCharacters(c.input);
        // Both texts are converted to std::string so that a failure prints them readably.
        EXPECT_EQ(revealed.text.toStdString(), c.shown.toStdString()) << c.name;
        EXPECT_EQ(revealed.marked, c.marked) << c.name;
    }
}

} // namespace
