#include "util/StringUtil.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QString input;
    QString expected;
};

void expectCleaned(const Case& c) {
    EXPECT_EQ(StringUtil::cleanTextForTts(c.input).toStdString(), c.expected.toStdString()) << c.name;
}

TEST(StringUtilTest, RemovesWhatShouldNotBeReadAloud) {
    const Case cases[] = {
        {"web address", "Read https://example.com/a?b=1 now", "Read now"},
        {"web address in any case", "HTTPS://X.COM/A then HttP://y.org", "then"},
        {"www address", "Visit WWW.Example.org/x today", "Visit today"},
        {"file names", "See notes.md and README.txt. Then stop", "See and Then stop"},
        {"markdown markers", "**Bold** _it_ # Title `code` [link] {x} a|b c\\d",
         "Bold it Title code link x ab cd"},
        {"parenthesised runs without blanks", "Call f(x) or (see: a,b) and (long-run).",
         "Call f or (see: a,b) and ."},
        {"nested parentheses up to the last closing one", "x ((a)b)c y", "x c y"},
        {"empty parentheses stay", "call f() now", "call f() now"},
        {"emoji of every range", u"Hi 😀🌍🚀🇨🇳☀✅🤖🫠 ok"_qs, "Hi ok"},
        {"text of only such material", u"https://a.com **`#`** 😀 file.txt\n\n"_qs, ""},
        {"Chinese text untouched but white space", u"你好，\n\n世界！"_qs, u"你好， 世界！"_qs},
    };
    for (const Case& c : cases)
        expectCleaned(c);
}

// The steps run in order: the domain step comes before the e-mail step.
TEST(StringUtilTest, DomainStepRunsBeforeTheMailStep) {
    const Case cases[] = {
        {"no dot before @: the name and @ remain", "mail john@example.com please", "mail john@ please"},
        {"a dot and letters before @: all removed", "mail john.doe@example.com please", "mail please"},
    };
    for (const Case& c : cases)
        expectCleaned(c);
}

TEST(StringUtilTest, CharacterClassesAreThoseOfEcmaScript) {
    const Case cases[] = {
        // \s includes NBSP and the ideographic space, so they end an address and collapse to one space.
        {"NBSP and U+3000 are white space", u"看https://x.com/a\u3000这里\u00A0\u00A0好"_qs,
         u"看 这里 好"_qs},
        // NEL is not \s (it stays between words) but trimming removes it.
        {"NEL trimmed, not collapsed", u"\u0085a\u0085b\u0085"_qs, u"a\u0085b"_qs},
        // Letters are ASCII only: "é" is neither part of a name nor of an extension.
        {"é ends no domain", u"café.com ok"_qs, u"café.com ok"_qs},
        {"é breaks the extension", u"résumé.pdf vs resume.pdf"_qs, u"résumé.pdf vs"_qs},
        // Case folding is ASCII only: the long s is not an "s".
        {"long s is not s", u"httpſ://x.y"_qs, u"httpſ://x.y"_qs},
    };
    for (const Case& c : cases)
        expectCleaned(c);
}

} // namespace
