/*
 * Tests the text helpers and visuals for skill tiles: a badge built from the first letters of the
 * first two words, counts grouped by thousands, dates as local days, and the icon and tint picked
 * for a skill key.
 */
#include "ui/view_model/SkillFormat.h"

#include "ui/view_model/SkillVisual.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Per the cases, words are split on spaces, hyphens and underscores, and letters are upper-cased
// while CJK characters and emoji pass through. A blank or empty name falls back to "S".
TEST(SkillFormatTest, BadgeTakesTheFirstLetterOfTheFirstTwoWords) {
    const struct {
        QString name;
        QString badge;
    } cases[] = {
        {"weather-pro", "WP"},
        {"my_cool skill", "MC"},
        {"  ", "S"},
        {"", "S"},
        {"--x", "X"},
        {"solo", "S"},
        {"a b c", "AB"},
        {"天气 助手", "天助"},
        // A letter with a combining accent is one grapheme, and stays whole.
        {QString::fromUtf8("e\u0301clair tool"), QString::fromUtf8("E\u0301T")},
        {QString::fromUtf8("\U0001F600 smile"), QString::fromUtf8("\U0001F600S")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(skillBadge(c.name), c.badge) << c.name.toStdString();
}

// Includes the most negative qint64, whose magnitude does not fit in a qint64 when negated, to
// check that grouping still works at that edge.
TEST(SkillFormatTest, CountsAreGroupedByThousands) {
    const struct {
        qint64 count;
        const char* text;
    } cases[] = {
        {0, "0"},          {999, "999"},
        {1000, "1,000"},   {1234567, "1,234,567"},
        {-1234, "-1,234"}, {std::numeric_limits<qint64>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatStatCount(c.count), c.text) << c.count;
}

TEST(SkillFormatTest, DatesAreLocalDaysWithTwoDigitFields) {
    EXPECT_EQ(formatStatDate(QDateTime(QDate(2025, 3, 7), QTime(12, 0))), "2025-03-07");
    // The expected date comes from Qt's own local conversion, so the test holds in any time zone,
    // even where UTC noon falls on another local day.
    const QDateTime utcNoon(QDate(2025, 12, 31), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(formatStatDate(utcNoon), utcNoon.toLocalTime().date().toString(Qt::ISODate));
}

// Each key names a product, and the expected icon shows which word in it is matched, for example
// both "camsnap" and "snapshot" give camera.
TEST(SkillVisualTest, TheFirstMatchingWordDecidesTheIcon) {
    const struct {
        const char* key;
        const char* icon;
    } cases[] = {
        {"1Password", "lock"},
        {"apple-notes", "notePen"},
        {"notion", "document"},
        {"obsidian-note", "stickyNote"},
        {"camsnap", "camera"},
        {"snapshot", "camera"},
        {"himalaya-mail", "envelope"},
        {"spotify-player", "musicNote"},
        {"openai-image-gen", "image"},
        {"screenshot", "monitor"},
        {"github", "code"},
        {"weather", "sun"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(skillVisualOf(c.key).icon, c.icon) << c.key;
}

TEST(SkillVisualTest, UnmatchedKeysGetAPuzzlePieceInAStableTint) {
    // "ab": 97 + 98 = 195, and 195 % 6 = 3 (orange); the key is lower-cased first.
    EXPECT_EQ(skillVisualOf("ab"), (SkillVisual{"extension", "tintOrange"}));
    // Upper and lower case give the same visual, so the tint is stable whatever case the key
    // arrives in.
    EXPECT_EQ(skillVisualOf("AB"), skillVisualOf("ab"));
    // "a": 97 % 6 = 1 (green).
    EXPECT_EQ(skillVisualOf("a"), (SkillVisual{"extension", "tintGreen"}));
}

} // namespace
