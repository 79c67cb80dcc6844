#include "platform/UiTranslation.h"
#include "data/model/CronFormat.h"
#include "ui/view_model/GatewayAddressInput.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(UiTranslationTest, AChoiceMeansChineseOrEnglishOnTheSystemItRunsOn) {
    const struct {
        const char* choice;
        QStringList system;
        const char* shown;
    } cases[] = {
        {"system", {"zh-CN", "en-US"}, "zh"},
        {"system", {"zh-Hant-TW"}, "zh"},
        {"system", {"en-GB"}, "en"},
        {"system", {"de-DE", "zh-CN"}, "en"}, // the first preference counts
        {"system", {"C"}, "zh"},              // no locale: the texts as written
        {"system", {}, "zh"},
        {"zh", {"en-US"}, "zh"},
        {"en", {"zh-CN"}, "en"},
        {"klingon", {"en-US"}, "en"}, // an unknown stored value follows the system
    };
    for (const auto& c : cases)
        EXPECT_EQ(UiTranslation::resolve(c.choice, c.system), c.shown) << c.choice << " on " << c.system.join(',').toStdString();
}

// Texts made in C++ (not only those in the windows) follow the switch, also those that once were made before the
// translation could be installed.
TEST(UiTranslationTest, EnglishReachesTextsMadeInCodeAndGoesAwayAgain) {
    UiTranslation translation;
    ASSERT_TRUE(translation.apply(UiTranslation::kEnglish));
    EXPECT_EQ(translation.current(), "en");
    EXPECT_EQ(GatewayAddressInput::parse(QString()).error, "Enter an address");
    EXPECT_EQ(GatewayAddressInput::parse("host:1234").error,
              "Leave the port out of the address; put it in the “Port” field");
    EXPECT_EQ(humanCronInterval(3'600'000), "1 h");
    EXPECT_EQ(humanCronInterval(90'000), "90 s");

    ASSERT_TRUE(translation.apply(UiTranslation::kChinese));
    EXPECT_EQ(translation.current(), "zh");
    EXPECT_EQ(GatewayAddressInput::parse(QString()).error, "请输入地址");
    EXPECT_EQ(humanCronInterval(3'600'000), "1小时");
}

TEST(UiTranslationTest, TheTranslationLeavesWithItsOwner) {
    {
        UiTranslation translation;
        ASSERT_TRUE(translation.apply(UiTranslation::kEnglish));
    }
    EXPECT_EQ(QCoreApplication::translate("CronFormat", "%1小时"), "%1小时");
}

} // namespace
