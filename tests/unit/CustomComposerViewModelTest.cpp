#include "ui/view_model/CustomComposerViewModel.h"

#include <gtest/gtest.h>

namespace {

TEST(CustomComposerViewModelTest, PathsAreQuotedWhereAShellWouldSplitOrExpandThem) {
    const struct {
        QString path;
        QString expected;
    } cases[] = {
        {"/home/me/report.pdf", "/home/me/report.pdf"},
        {"C:\\Users\\me\\report.pdf", "C:\\Users\\me\\report.pdf"},
        {"/home/me/my report.pdf", "\"/home/me/my report.pdf\""},
        {"/tmp/tab\there", "\"/tmp/tab\there\""},
        {"/tmp/say \"hi\".txt", "\"/tmp/say \\\"hi\\\".txt\""},
        {"/tmp/it's", "\"/tmp/it's\""},
        {"/tmp/$HOME", "\"/tmp/$HOME\""},
        {"/tmp/a`b`", "\"/tmp/a`b`\""},
        {"/tmp/a&b", "\"/tmp/a&b\""},
        {"/tmp/(1)", "\"/tmp/(1)\""},
        {"/tmp/[1]", "\"/tmp/[1]\""},
        {"/tmp/{1}", "\"/tmp/{1}\""},
        {"/tmp/a;b", "\"/tmp/a;b\""},
        {"/tmp/a|b", "\"/tmp/a|b\""},
        {"/tmp/<a>", "\"/tmp/<a>\""},
        {"/tmp/*.log", "\"/tmp/*.log\""},
        {"/tmp/a?", "\"/tmp/a?\""},
        {"/tmp/wow!", "\"/tmp/wow!\""},
        {"/tmp/a-b_c.d~e#f@g%h+i=j,k", "/tmp/a-b_c.d~e#f@g%h+i=j,k"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomComposerViewModel::_quotePathIfNeeded(c.path), c.expected) << c.path.toStdString();
}

TEST(CustomComposerViewModelTest, DroppedPathsJoinTheTextWithSingleSpaces) {
    const struct {
        const char* name;
        QString current;
        QStringList paths;
        QString expected;
    } cases[] = {
        {"two paths with blanks after one word",
         "look",
         {"/a b/1.png", "/c d/2.png"},
         "look \"/a b/1.png\" \"/c d/2.png\" "},
        {"into an empty field", "", {"/x/y.txt"}, "/x/y.txt "},
        {"text already ending in a space", "see ", {"/x/y.txt"}, "see /x/y.txt "},
        {"blank paths are dropped", "a", {"  ", "/x", ""}, "a /x "},
        {"nothing left: unchanged", "keep", {" ", ""}, "keep"},
    };
    for (const auto& c : cases) {
        CustomComposerViewModel state;
        EXPECT_EQ(state.insertDroppedPaths(c.current, c.paths), c.expected) << c.name;
    }
}

TEST(CustomComposerViewModelTest, DroppingInVoiceModeSwitchesToText) {
    CustomComposerViewModel state;
    state.setInputMode(CustomComposerViewModel::InputMode::Voice);
    state.insertDroppedPaths("", {" "});
    EXPECT_EQ(state.inputMode(), CustomComposerViewModel::InputMode::Voice);
    EXPECT_EQ(state.insertDroppedPaths("", {"/x"}), "/x ");
    EXPECT_EQ(state.inputMode(), CustomComposerViewModel::InputMode::Text);
}

TEST(CustomComposerViewModelTest, DroppedUrlsBecomeLocalPaths) {
    EXPECT_EQ(CustomComposerViewModel::pathsOf(
                  {QUrl::fromLocalFile("/tmp/my file.txt"), QUrl("https://example.com/a")}),
              (QStringList{"/tmp/my file.txt", "https://example.com/a"}));
}

} // namespace
