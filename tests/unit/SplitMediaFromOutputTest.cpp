/*
 * Checks splitMediaFromOutput, which takes accepted MEDIA: references out of a reply and returns
 * the remaining text together with the references in the order they appear. Each test is a table
 * of Case rows run through expectSplit, which compares the text and the list as UTF-8 std::string
 * so a failure prints readable values. The tables cover replies that come back unchanged,
 * references that are taken out, local-looking references dropped with their line, the length
 * limit and removal of the voice tag.
 */
#include "util/SplitMediaFromOutput.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One row: a name for the trace, the raw reply, and the text and reference list expected back.
struct Case {
    const char* name;
    QString raw;
    QString text;
    QStringList media;
};

// Converted so that gtest prints the two lists readably when a comparison fails.
std::vector<std::string> utf8(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

void expectSplit(const Case& c) {
    // One test runs many rows, so this labels every failure within the call with the row's name.
    SCOPED_TRACE(c.name);
    const SplitMediaResult result = splitMediaFromOutput(c.raw);
    EXPECT_EQ(result.text.toStdString(), c.text.toStdString());
    EXPECT_EQ(utf8(result.mediaUrls), utf8(c.media));
}

// When nothing is accepted, the text comes back as given except for trailing blanks: runs of blank
// lines and doubled spaces survive, unlike in replies from which a reference was removed. U+3000,
// U+00A0, U+FEFF and U+0085 count as blanks, so a reply made only of them becomes empty.
TEST(SplitMediaFromOutputTest, RepliesWithoutAcceptedMediaComeBackAsTheyWere) {
    const Case cases[] = {
        {"empty", "", "", {}},
        {"only white space, Unicode included", u" \n\t\u3000\u00A0\uFEFF\u0085"_qs, "", {}},
        {"no marker: blank runs kept, trailing space dropped",
         "Hello\n\n\nworld  with  spaces  \n\n",
         "Hello\n\n\nworld  with  spaces",
         {}},
        {"a bare MEDIA: stays", "MEDIA:", "MEDIA:", {}},
        {"words before MEDIA:",
         "See MEDIA: /tmp/a.png  now\n\n\nok",
         "See MEDIA: /tmp/a.png  now\n\n\nok",
         {}},
        {"a mention of [[ only", "see [[wiki]]  page\n\n\nx", "see [[wiki]]  page\n\n\nx", {}},
        {"inside a backtick fence",
         "Example:\n```\nMEDIA: /tmp/a.png\n```\n\n\nend",
         "Example:\n```\nMEDIA: /tmp/a.png\n```\n\n\nend",
         {}},
        {"inside a tilde fence",
         "  ~~~sh\nMEDIA: /tmp/a.png\n  ~~~",
         "  ~~~sh\nMEDIA: /tmp/a.png\n  ~~~",
         {}},
        {"after a fence never closed", "```\ncode\nMEDIA: /tmp/a.png", "```\ncode\nMEDIA: /tmp/a.png", {}},
        {"the other marker inside a fence is content",
         "```\n~~~\nMEDIA: /tmp/a.png\n~~~\n```",
         "```\n~~~\nMEDIA: /tmp/a.png\n~~~\n```",
         {}},
        // Refused remote references keep their line visible.
        {"https to localhost",
         "MEDIA: https://localhost/a.png\n\n\nx",
         "MEDIA: https://localhost/a.png\n\n\nx",
         {}},
        {"https to a private address", "MEDIA: https://10.0.0.5/a.png", "MEDIA: https://10.0.0.5/a.png", {}},
        {"http scheme", "MEDIA: http://example.com/a.png", "MEDIA: http://example.com/a.png", {}},
        {"user information",
         "MEDIA: https://user:pw@example.com/a.png",
         "MEDIA: https://user:pw@example.com/a.png",
         {}},
        // \w is ASCII: "é" ends no file extension, so a bare name with it is not media.
        {"non-ASCII extension", u"MEDIA: photo.café"_qs, u"MEDIA: photo.café"_qs, {}},
        // Case folding is ASCII only: the dotless ı passes the upper-case line test but not the pattern.
        {"dotless i", u"MEDıA: /tmp/a.png\nmedia: x"_qs, u"MEDıA: /tmp/a.png\nmedia: x"_qs, {}},
    };
    for (const Case& c : cases)
        expectSplit(c);
}

// Each accepted reference is cut from its line, and any leftovers of that line stay. The whole
// text is then normalised, so doubled spaces become one and runs of blank lines collapse. Quotes,
// brackets, a trailing comma and an escaped JSON tail are stripped from the reference itself.
TEST(SplitMediaFromOutputTest, AcceptedReferencesLeaveTheText) {
    const Case cases[] = {
        {"absolute path", "MEDIA: /tmp/a.png", "", {"/tmp/a.png"}},
        {"file URI", "MEDIA: file:///tmp/a.png", "", {"/tmp/a.png"}},
        {"lines around it", "Here it is\nMEDIA: /tmp/a.png\nDone", "Here it is\nDone", {"/tmp/a.png"}},
        {"any letter case, no blank", "  MeDiA:/tmp/a.png", "", {"/tmp/a.png"}},
        {"NBSP after the colon", u"MEDIA:\u00A0/tmp/a.png"_qs, "", {"/tmp/a.png"}},
        {"ideographic space indents and separates",
         u"\u3000MEDIA: /tmp/a.png\u3000./b.jpg"_qs,
         "",
         {"/tmp/a.png", "./b.jpg"}},
        {"order of several lines",
         "MEDIA: /tmp/1.png\ntext\nMEDIA: https://example.com/2.jpg",
         "text",
         {"/tmp/1.png", "https://example.com/2.jpg"}},
        {"home-relative path", "MEDIA: ~/pics/a.png", "", {"~/pics/a.png"}},
        {"share path", "MEDIA: \\\\server\\share\\a.png", "", {"\\\\server\\share\\a.png"}},
        {"public https URL",
         "MEDIA: https://cdn.example.com/x/a.png?s=1",
         "",
         {"https://cdn.example.com/x/a.png?s=1"}},
        {"a refused part stays on its line",
         "MEDIA: https://example.com/a.png   nice  caption",
         "nice caption",
         {"https://example.com/a.png"}},
        // Retry A: the drive path was split at its blank and only its first piece passed.
        {"drive path with a blank", "MEDIA: C:\\Users\\me\\My Doc.png", "", {"C:\\Users\\me\\My Doc.png"}},
        {"same in double quotes", "MEDIA: \"C:\\Users\\me\\My Doc.png\"", "", {"C:\\Users\\me\\My Doc.png"}},
        {"same in single quotes", "MEDIA: 'C:\\Users\\me\\My Doc.png'", "", {"C:\\Users\\me\\My Doc.png"}},
        {"same in backticks", "MEDIA: `C:\\Users\\me\\My Doc.png`", "", {"C:\\Users\\me\\My Doc.png"}},
        {"bare file name", "MEDIA: report.pdf", "", {"report.pdf"}},
        {"bare file name with a blank", "MEDIA: my report.pdf", "", {"my report.pdf"}},
        {"quoted bare file name", "MEDIA: \"my report.pdf\"", "", {"my report.pdf"}},
        {"ASCII extension", "MEDIA: photo.cafe", "", {"photo.cafe"}},
        {"rest of serialised JSON cut off",
         "MEDIA: /tmp/a.png\\\",\\\"caption\\\":\\\"x\\\"}",
         "",
         {"/tmp/a.png"}},
        {"wrappers stripped", "MEDIA: [(\"/tmp/a.png\")],", "", {"/tmp/a.png"}},
        // The blank rules then apply to the whole text, fenced lines included.
        {"text normalised, fences too",
         "a  b \n\n\n```\nc   d\n```\nMEDIA: /tmp/a.png",
         "a b\n```\nc d\n```",
         {"/tmp/a.png"}},
        {"a fence before is closed", "```\nx\n```\nMEDIA: /tmp/a.png", "```\nx\n```", {"/tmp/a.png"}},
        {"dotless i line kept beside a real token",
         u"MEDıA: /tmp/a.png\nMEDIA: /tmp/b.png"_qs,
         u"MEDıA: /tmp/a.png"_qs,
         {"/tmp/b.png"}},
        // Upper-casing the line turns "ı" into "I", so the line is searched and its later token taken.
        {"dotless i line with a later token",
         u"MEDıA: x MEDIA: /tmp/b.png"_qs,
         u"MEDıA: x"_qs,
         {"/tmp/b.png"}},
    };
    for (const Case& c : cases)
        expectSplit(c);
}

// A refused local-looking reference, unlike a refused remote one, takes its whole line with it and
// adds nothing to the list.
TEST(SplitMediaFromOutputTest, RefusedLocalLookingReferencesDisappearSilently) {
    const Case cases[] = {
        {"parent traversal", "a\nMEDIA: ../secret.png\nb", "a\nb", {}},
        {"traversal inside", "MEDIA: /tmp/../etc/passwd.png", "", {}},
        {"another user's home", "a\nMEDIA: ~bob/a.png", "a", {}},
        {"file URI with traversal", "MEDIA: file://../a.png", "", {}},
    };
    for (const Case& c : cases)
        expectSplit(c);
}

TEST(SplitMediaFromOutputTest, LengthLimitIsFourThousandNinetySixCharacters) {
    // One slash, 4091 letters and the four characters of .png make 4096; the MEDIA: prefix does
    // not count towards the limit.
    const QString longest = "/" + QString(4091, u'a') + ".png";
    ASSERT_EQ(longest.size(), 4096);
    expectSplit({"4096 characters", "MEDIA: " + longest, "", {longest}});
    // One more is refused; as a local path its line is dropped.
    const QString tooLong = "/" + QString(4092, u'a') + ".png";
    // With 4092 letters the path has 4097 characters, so only the line holding x is left.
    expectSplit({"4097 characters", "x\nMEDIA: " + tooLong, "x", {}});
}

// The tag is matched in any letter case; in the first row, removing it and collapsing the doubled
// spaces leaves "Hi there".
TEST(SplitMediaFromOutputTest, AudioTagIsRemovedInAnyCaseAndTheTextNormalised) {
    const Case cases[] = {
        {"tag alone in the middle", "[[audio_as_voice]]  Hi  there", "Hi there", {}},
        // The tag goes after the blank rules: the blank before the line feed stays.
        {"tag before a line feed", "Hello [[AUDIO_as_Voice]]\n\n\nworld", "Hello \nworld", {}},
        {"tag between line feeds", "a\n[[audio_as_voice]]\nb", "a\nb", {}},
        {"tag with media", "[[audio_as_voice]]\nMEDIA: /tmp/a.mp3", "", {"/tmp/a.mp3"}},
    };
    for (const Case& c : cases)
        expectSplit(c);
}

} // namespace
