/*
 * Checks the helpers that prepare voice maps for a picker: locale comparison, display labels,
 * unique keys, and the filtered and sorted visible list. The helper voice builds a map with a name
 * and a locale, and adds an identifier only when one is passed. The helper keys reduces a result
 * list to its keyOf strings, so a whole list can be compared in one assertion.
 */
#include "util/TtsVoiceUtil.h"

#include <gtest/gtest.h>

namespace {

VoiceMap voice(const QString& name, const QString& locale, const QString& identifier = {}) {
    VoiceMap v{{"name", name}, {"locale", locale}};
    // The default null QString leaves identifier out, while an empty string is inserted; that
    // difference is why keyOf falls back to name@locale for voice(..., "").
    if (!identifier.isNull())
        v.insert("identifier", identifier);
    return v;
}

QStringList keys(const QList<VoiceMap>& voices) {
    QStringList out;
    for (const VoiceMap& v : voices)
        out << TtsVoiceUtil::keyOf(v);
    return out;
}

TEST(TtsVoiceUtilTest, LocalesMatchWhenEqualOrOfTheSameLanguage) {
    // The cases show matching by language after trimming, lower-casing and turning '_' into '-'.
    // An empty language never matches, and "en" against "eng-US" compares "en" with "eng", so it
    // fails.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"zh-CN", "zh-CN", true},   {"zh-CN", "zh-TW", true},  {"zh-CN", "zh", true},
        {" ZH_cn ", "zh-cn", true}, {"zh-CN", "en-US", false}, {"", "", false},
        {"zh-CN", " ", false},      {"en", "eng-US", false},
    };
    for (const auto& [a, b, matches] : cases)
        EXPECT_EQ(TtsVoiceUtil::localeMatches(a, b), matches) << a << " / " << b;
    EXPECT_EQ(TtsVoiceUtil::normalizeLocale(" zh_CN "), "zh-cn");
}

TEST(TtsVoiceUtilTest, LabelsAndKeys) {
    EXPECT_EQ(TtsVoiceUtil::labelOf(voice("zh-CN-A", "zh-CN")), "zh-CN-A (zh-CN)");
    EXPECT_EQ(TtsVoiceUtil::labelOf(voice("", "zh-CN")), "zh-CN");
    EXPECT_EQ(TtsVoiceUtil::labelOf(voice("zh-CN-A", "")), "zh-CN-A");
    EXPECT_EQ(TtsVoiceUtil::labelOf(VoiceMap{}), "");
    EXPECT_EQ(TtsVoiceUtil::keyOf(voice("zh-CN-A", "zh-CN", "id-A")), "id-A");
    EXPECT_EQ(TtsVoiceUtil::keyOf(voice("zh-CN-A", "zh-CN", "")), "zh-CN-A@zh-CN");
    // With no identifier, name or locale the key is only the separator, so any two empty maps
    // share one key.
    EXPECT_EQ(TtsVoiceUtil::keyOf(VoiceMap{}), "@");
}

TEST(TtsVoiceUtilTest, VisibleVoicesFollowTheLanguageKeepTheSelectedOneAndAreSortedOnce) {
    // zh-CN-A is listed twice and the input is out of order, so the expected lists also show
    // duplicates dropped and the results sorted.
    const QList<VoiceMap> all = {voice("zh-TW-B", "zh-TW", "zh-TW-B"), voice("en-US-X", "en-US", "en-US-X"),
                                 voice("zh-CN-B", "zh-CN", "zh-CN-B"), voice("zh-CN-A", "zh-CN", "zh-CN-A"),
                                 voice("zh-CN-A", "zh-CN", "zh-CN-A")};
    struct Case {
        const char* language;
        std::optional<VoiceMap> selected;
        QStringList expected;
    };
    const Case cases[] = {
        {"zh-CN", std::nullopt, {"zh-CN-A", "zh-CN-B", "zh-TW-B"}},
        {"fr-FR", std::nullopt, {"en-US-X", "zh-CN-A", "zh-CN-B", "zh-TW-B"}}, // nobody speaks it: all
        // A selected voice of another language is added; without a locale it sorts first.
        {"en", voice("zh-CN-B", "", "zh-CN-B"), {"zh-CN-B", "en-US-X"}},
        {"en", voice("en-US-X", "", "en-US-X"), {"en-US-X"}}, // already listed: not added again
        {"zh", voice("zh-CN-A", "", "zh-CN-A"), {"zh-CN-A", "zh-CN-B", "zh-TW-B"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys(TtsVoiceUtil::visibleVoices(c.language, c.selected, all)), c.expected) << c.language;
    EXPECT_TRUE(TtsVoiceUtil::visibleVoices("zh-CN", std::nullopt, {}).isEmpty());
}

} // namespace
