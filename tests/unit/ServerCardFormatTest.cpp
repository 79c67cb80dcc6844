/*
 * Tests the avatar letter, avatar colour and relative age text that ServerCardFormat produces for
 * a server card.
 */
#include "ui/view_model/ServerCardFormat.h"

#include <gtest/gtest.h>

namespace {

// The letter is the first whole grapheme upper-cased, whether a ZWJ sequence, a flag pair or a
// letter with its combining accent; an empty name gives "S". The colour indexes a palette by the
// first UTF-16 unit modulo 6. For example, 'e' is 101, 101 % 6 = 5, and the flag's high surrogate
// 0xD83C is 55356 % 6 = 0, the same colour as the empty name.
TEST(ServerCardFormatTest, AvatarIsTheFirstPerceivedCharacterUpperCased) {
    const struct {
        QString name;
        QString letter;
        QColor color;
    } cases[] = {
        {"", "S", QColor(0x33, 0x70, 0xFF)},
        {"home", "H", QColor(0x00, 0xB4, 0x2A)},  // 'h' is 104, 104 % 6 = 2
        {"网关", "网", QColor(0x7B, 0x67, 0xEE)}, // U+7F51, % 6 = 1
        {"👩‍💻 desk", "👩‍💻",
         QColor(0x7B, 0x67, 0xEE)},                           // a whole ZWJ sequence; high surrogate % 6 = 1
        {"🇨🇳 gw", "🇨🇳", QColor(0x33, 0x70, 0xFF)},            // a flag: two regional indicators
        {"e\u0301cole", "E\u0301", QColor(0xF5, 0x4A, 0x45)}, // a letter with its combining accent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ServerCardFormat::avatarLetter(c.name), c.letter);
        EXPECT_EQ(ServerCardFormat::avatarColor(c.name), c.color);
    }
}

// Ages are whole units rounded down. 59m59s reads as 59 minutes and one second short of a day
// reads as 23 hours. A future time reads as the "under a minute" text. From exactly seven days
// back the text switches to month/day without padding, also for an earlier year.
TEST(ServerCardFormatTest, AgeIsInWholeUnitsRoundedDownThenMonthAndDay) {
    // A fixed "now" keeps every expected text independent of the real clock.
    const QDateTime now(QDate(2026, 3, 13), QTime(12, 0));
    const struct {
        QDateTime last;
        QString text;
    } cases[] = {
        {now.addSecs(-59), "刚刚"},
        {now.addSecs(30), "刚刚"}, // a clock that was ahead
        {now.addSecs(-60), "1分钟前"},
        {now.addSecs(-59 * 60 - 59), "59分钟前"},
        {now.addSecs(-3600), "1小时前"},
        {now.addSecs(-(24 * 3600 - 1)), "23小时前"},
        {now.addDays(-1), "1天前"},
        {now.addDays(-7).addSecs(1), "6天前"},
        {now.addDays(-7), "3/6"},
        {now.addDays(-8), "3/5"},
        {QDateTime(QDate(2025, 11, 30), QTime(23, 59)), "11/30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(ServerCardFormat::ageText(c.last, now), c.text);
    }
}

} // namespace
