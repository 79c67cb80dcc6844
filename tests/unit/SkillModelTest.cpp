/*
 * Tests how gateway skills and skill registry data are read from JSON: the skill record and status
 * list, labels for missing requirements, the status worked out from flags, reference parsing and
 * matching, search hits, the security verdict, and the install review built from a detail answer.
 * Most rules are stated as tables of JSON input and expected value, run in a loop that dumps the
 * input when a case fails.
 */
#include "data/model/ClawHubReference.h"
#include "data/model/ClawHubSecurityAudit.h"
#include "data/model/GatewayClawHubInstallReview.h"
#include "data/model/GatewayClawHubSkillSummary.h"
#include "data/model/GatewaySkillsStatus.h"
#include "data/model/SkillStatus.h"
#include "support/WronglyTypedJson.h"

#include <gtest/gtest.h>

namespace {

GatewaySkill skillOf(const Json& json) {
    return fromJson<GatewaySkill>(json);
}

// With only a name, the name also serves as the key. Key fields are trimmed and key wins over
// slug, while names and descriptions are kept as given. A record with no key or name gets an empty
// key.
TEST(GatewaySkillTest, ReadsKeysNamesAndTheEnabledState) {
    const GatewaySkill bare = skillOf({{"name", "weather"}});
    EXPECT_EQ(bare.skillKey, "weather");
    EXPECT_EQ(bare.name, "weather");
    EXPECT_FALSE(bare.disabled);
    EXPECT_EQ(bare.eligible, std::nullopt);

    const GatewaySkill full = skillOf({{"slug", " s "},
                                       {"key", " k "},
                                       {"displayName", " Pretty "},
                                       {"description", " d "},
                                       {"blockedByAllowlist", true},
                                       {"platformIncompatible", nullptr}});
    EXPECT_EQ(full.skillKey, "k");
    EXPECT_EQ(full.name, " Pretty ");
    EXPECT_EQ(full.description, " d ");
    EXPECT_TRUE(full.blockedByAllowlist);
    // A null flag reads as false.
    EXPECT_FALSE(full.platformIncompatible);
    EXPECT_EQ(skillOf({{"description", "x"}}).skillKey, "");

    // A "disabled" that is not a boolean is ignored and "enabled" decides.
    const struct {
        Json json;
        bool disabled;
    } cases[] = {
        {{{"skillKey", "x"}, {"enabled", false}}, true},
        {{{"skillKey", "x"}, {"disabled", "yes"}, {"enabled", false}}, true},
        {{{"skillKey", "x"}, {"disabled", "yes"}}, false},
        {{{"skillKey", "x"}, {"disabled", false}, {"enabled", false}}, false},
        {{{"skillKey", "x"}, {"disabled", true}, {"enabled", true}}, true},
        {{{"skillKey", "x"}, {"enabled", "false"}}, false},
    };
    // A boolean disabled decides when present; otherwise a boolean enabled set to false means
    // disabled. Non-boolean values of either are ignored, as the string "false" shows.
    for (const auto& c : cases)
        EXPECT_EQ(skillOf(c.json).disabled, c.disabled) << c.json.dump();
}

// Unlike the lenient fields above, a wrongly typed eligibility or blocking flag must make the
// whole status read fail. Each listed path and value pair is expected to cause that failure.
TEST(GatewaySkillTest, ABlockingFlagOfAnotherTypeFailsTheWholeStatusRead) {
    const Json answer = {{"skills",
                          {{{"skillKey", "a"},
                            {"eligible", true},
                            {"blockedByAllowlist", false},
                            {"blockedByAgentFilter", false},
                            {"platformIncompatible", false}}}}};
    EXPECT_EQ(fromJson<GatewaySkillsStatus>(answer).skills.size(), 1);
    expectEachReadFails(answer,
                        {{"/skills/0/eligible", "yes"},
                         {"/skills/0/blockedByAllowlist", 1},
                         {"/skills/0/blockedByAgentFilter", "no"},
                         {"/skills/0/platformIncompatible", Json::object()}},
                        [](const Json& j) { return fromJson<GatewaySkillsStatus>(j); });
}

// Entries may sit under items; entries that are not objects or have no key are dropped, and the
// rest keep their order. A skills value that is not a list gives an empty list.
TEST(GatewaySkillTest, StatusListTakesAlternativeKeysAndDropsKeylessEntries) {
    const Json answer = {{"items", {{{"name", "b"}}, 7, {{"description", "no key"}}, {{"skillKey", "a"}}}}};
    const QList<GatewaySkill> skills = fromJson<GatewaySkillsStatus>(answer).skills;
    ASSERT_EQ(skills.size(), 2);
    EXPECT_EQ(skills[0].skillKey, "b");
    EXPECT_EQ(skills[1].skillKey, "a");
    EXPECT_TRUE(fromJson<GatewaySkillsStatus>({{"skills", "none"}}).skills.isEmpty());
}

TEST(GatewaySkillTest, MissingLabelsNameEachKindWithItsItems) {
    const GatewaySkill skill = skillOf({{"skillKey", "x"},
                                        {"missing",
                                         {{"env", {"HOME_DIR"}},
                                          {"bins", Json::array()},
                                          {"anyBins", {"git", "gh"}},
                                          {"config", {"a.b"}},
                                          {"os", {"win32"}},
                                          {"gpu", {1}},
                                          {"note", "not a list"}}}});
    // An empty list makes no label, and bins and anyBins share one label. A kind that is not known
    // is shown as "kind: items", and a value that is not a list is skipped.
    EXPECT_EQ(skill.missingLabels(), (QStringList{"缺少环境变量: HOME_DIR", "缺少命令: git、gh",
                                                  "缺少配置: a.b", "平台不支持: win32", "gpu: 1"}));
    EXPECT_EQ(skillOf({{"skillKey", "x"}, {"missing", {{"env", {"HOME_DIR"}}, {"bins", Json::array()}}}})
                  .missingLabels(),
              QStringList{"缺少环境变量: HOME_DIR"});
}

TEST(SkillStatusTest, EnabledSkillsAreReadyUnlessSomethingBlocksThem) {
    const struct {
        Json json;
        bool enabled;
        SkillStatus status;
    } cases[] = {
        {{{"skillKey", "x"}}, true, SkillStatus::ready},
        {{{"skillKey", "x"}}, false, SkillStatus::disabled},
        {{{"skillKey", "x"}, {"missing", {{"bins", Json::array()}}}}, true, SkillStatus::ready},
        {{{"skillKey", "x"}, {"missing", {{"bins", {"git"}}}}}, true, SkillStatus::needsSetup},
        {{{"skillKey", "x"}, {"missing", {{"bins", {"git"}}}}}, false, SkillStatus::disabled},
        {{{"skillKey", "x"}, {"eligible", false}}, true, SkillStatus::needsSetup},
        {{{"skillKey", "x"}, {"eligible", true}}, true, SkillStatus::ready},
        {{{"skillKey", "x"}, {"blockedByAllowlist", true}}, true, SkillStatus::needsSetup},
        {{{"skillKey", "x"}, {"platformIncompatible", true}}, true, SkillStatus::needsSetup},
    };
    // Disabled wins over everything. An enabled skill needs setup when a requirement is missing,
    // when eligible is false, or when it is blocked or incompatible; an empty missing list leaves
    // it ready.
    for (const auto& c : cases)
        EXPECT_EQ(skillStatusOf(skillOf(c.json), c.enabled), c.status) << c.json.dump() << " " << c.enabled;
    EXPECT_EQ(skillStatusLabel(SkillStatus::ready), "就绪");
    EXPECT_EQ(skillStatusLabel(SkillStatus::needsSetup), "需要设置");
    EXPECT_EQ(skillStatusLabel(SkillStatus::disabled), "关闭");
}

// The owner is lower-cased and the slug keeps its case, with surrounding spaces trimmed. A
// reference with an empty part, a missing slug or an extra slash is rejected.
TEST(ClawHubReferenceTest, ParsesBareAndOwnerQualifiedReferences) {
    EXPECT_EQ(parseClawHubSkillReference("@OpenClaw/Weather"),
              (ClawHubSkillReference{.slug = "Weather", .owner = "openclaw"}));
    EXPECT_EQ(parseClawHubSkillReference(" weather "),
              (ClawHubSkillReference{.slug = "weather", .owner = {}}));
    for (const char* text : {"@a/b/c", "@/b", "@a/", "@a", "@", "", "   "})
        EXPECT_EQ(parseClawHubSkillReference(text), std::nullopt) << text;
}

// The trimmed, lower-cased handle replaces any owner in the reference, and an empty handle keeps
// the reference as it is. A reference that does not parse gives nullopt, even with a handle.
TEST(ClawHubReferenceTest, CanonicalFormPrefersThePublishersHandle) {
    const struct {
        const char* handle;
        const char* reference;
        std::optional<QString> canonical;
    } cases[] = {
        {" OwnerA ", "@ownerb/x", "@ownera/x"}, {"", "@ownerb/x", "@ownerb/x"},     {"", "x", "x"},
        {"OwnerA", "x", "@ownera/x"},           {"OwnerA", "@a/b/c", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(canonicalClawHubReference(c.handle, c.reference), c.canonical)
            << c.handle << " " << c.reference;
}

TEST(ClawHubReferenceTest, MatchingComparesSlugsAndOwners) {
    const Json installed = {{"skillKey", "weather"},
                            {"clawhub",
                             {{"slug", "weather"},
                              {"valid", true},
                              {"ownerHandle", "OwnerA"},
                              {"requestedReference", "@ownera/weather"},
                              {"installedVersion", "1.2.0"}}}};
    const GatewaySkill skill = skillOf(installed);
    Json invalidJson = installed;
    invalidJson["clawhub"]["valid"] = "true";
    // valid given as the string "true" is not a boolean, so this skill counts as invalid and never
    // matches.
    const GatewaySkill invalid = skillOf(invalidJson);
    // The owner in the skill's own slug wins over its owner handle.
    const GatewaySkill qualified =
        skillOf({{"skillKey", "w"},
                 {"clawhub", {{"slug", "@ownerc/weather"}, {"valid", true}, {"ownerHandle", "OwnerA"}}}});
    const GatewaySkill ownerless =
        skillOf({{"skillKey", "w"}, {"clawhub", {{"slug", "weather"}, {"valid", true}}}});
    const struct {
        const GatewaySkill& skill;
        const char* reference;
        bool matches;
    } cases[] = {
        {skill, "@ownera/WEATHER", true},      {skill, "weather", true},
        {skill, "@ownerb/weather", false},     {skill, "other", false},
        {invalid, "weather", false},           {qualified, "@ownerc/weather", true},
        {qualified, "@ownera/weather", false}, {ownerless, "weather", true},
        {ownerless, "@ownera/weather", false},
    };
    // Slugs compare without regard to case, and a bare reference matches whatever the owner. A
    // reference with an owner needs the skill's owner to be equal, so an ownerless skill fails it.
    for (const auto& c : cases)
        EXPECT_EQ(matchesClawHubReference(c.skill, *parseClawHubSkillReference(c.reference)), c.matches)
            << c.reference;

    const QList<GatewaySkill> skills{invalid, skill};
    // The by-reference lookup trims the text but compares the owner as written, so "@OwnerA" fails
    // there. The final check parses the reference first and so accepts it.
    EXPECT_TRUE(isClawHubSkillInstalledByReference(skills, " @ownera/weather "));
    EXPECT_FALSE(isClawHubSkillInstalledByReference(skills, "@OwnerA/weather"));
    EXPECT_FALSE(isClawHubSkillInstalledByReference(skills, " "));
    EXPECT_FALSE(isClawHubSkillInstalledByReference({invalid}, "@ownera/weather"));
    // The version must equal the installed version exactly, and a reference that does not parse
    // finds nothing.
    EXPECT_TRUE(isClawHubSkillInstalledAtVersion(skills, "weather", "1.2.0"));
    EXPECT_FALSE(isClawHubSkillInstalledAtVersion(skills, "weather", "1.3.0"));
    EXPECT_FALSE(isClawHubSkillInstalledAtVersion(skills, "@a/", "1.2.0"));
    EXPECT_TRUE(isClawHubReferenceInstalled(skills, "@OwnerA/weather"));
    EXPECT_FALSE(isClawHubReferenceInstalled(skills, "@ownerb/weather"));
}

// Hits need a non-blank slug and a display name. Strings are trimmed, entries that are not objects
// are dropped, and reference() prefers installRef to the slug.
TEST(ClawHubSummaryTest, SearchHitsNeedASlugAndADisplayName) {
    const Json answer = {{"results",
                          {{{"score", 1.5},
                            {"slug", " weather "},
                            {"registry", "clawhub"},
                            {"installRef", " @ownera/weather "},
                            {"displayName", " Weather "},
                            {"summary", " forecasts "},
                            {"version", "1.2.0"},
                            {"trustState", "not-scanned-by-clawhub"}},
                           {{"slug", "no-name"}},
                           {{"displayName", "no slug"}},
                           {{"slug", "  "}, {"displayName", "blank slug"}},
                           "not an object",
                           {{"slug", "only"}, {"displayName", "Only"}, {"installOnly", true}}}}};
    const QList<GatewayClawHubSkillSummary> hits = GatewayClawHubSkillSummary::listFromSearchResponse(answer);
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0], (GatewayClawHubSkillSummary{.slug = "weather",
                                                   .installRef = "@ownera/weather",
                                                   .installOnly = std::nullopt,
                                                   .displayName = "Weather",
                                                   .summary = "forecasts",
                                                   .version = "1.2.0"}));
    EXPECT_EQ(hits[0].reference(), "@ownera/weather");
    EXPECT_EQ(hits[1].reference(), "only");
    EXPECT_EQ(hits[1].installOnly, true);
    // A results value holding only a slug yields no hit.
    EXPECT_TRUE(GatewayClawHubSkillSummary::listFromSearchResponse({{"results", {{"slug", "x"}}}}).isEmpty());
}

// Flags come first, and only boolean ones count: malware-blocked gives blocked, suspicious gives
// suspicious. Otherwise the trimmed verdict word decides and is kept as the label, for example
// "rejected" gives blocked and "pending" gives unknown. With no flag and a blank word, there is no
// audit.
TEST(ClawHubSecurityAuditTest, VerdictFromFlagsElseFromTheWord) {
    const struct {
        Json moderation;
        std::optional<ClawHubSecurityAudit> audit;
    } cases[] = {
        {{{"verdict", "PASS"}}, ClawHubSecurityAudit{ClawHubSecurityVerdict::clean, "PASS"}},
        {{{"isSuspicious", true}, {"verdict", "clean"}},
         ClawHubSecurityAudit{ClawHubSecurityVerdict::suspicious, "clean"}},
        {{{"isMalwareBlocked", true}, {"isSuspicious", true}},
         ClawHubSecurityAudit{ClawHubSecurityVerdict::blocked, {}}},
        {{{"isMalwareBlocked", "true"}, {"verdict", " Warning "}},
         ClawHubSecurityAudit{ClawHubSecurityVerdict::suspicious, "Warning"}},
        {{{"verdict", "rejected"}}, ClawHubSecurityAudit{ClawHubSecurityVerdict::blocked, "rejected"}},
        {{{"verdict", "pending"}}, ClawHubSecurityAudit{ClawHubSecurityVerdict::unknown, "pending"}},
        {Json::object(), std::nullopt},
        {{{"isSuspicious", false}, {"verdict", " "}}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClawHubSecurityAudit::fromJson(&c.moderation), c.audit) << c.moderation.dump();
    EXPECT_EQ(ClawHubSecurityAudit::fromJson(nullptr), std::nullopt);
}

class InstallReviewTest : public ::testing::Test {
protected:
    // The search hit every review falls back on; its reference and version are used when the
    // detail lacks them.
    GatewayClawHubSkillSummary hit{.slug = "weather",
                                   .installRef = "@ownera/weather",
                                   .installOnly = std::nullopt,
                                   .displayName = "Weather (hit)",
                                   .summary = "from the hit",
                                   .version = "0.9.0"};
    // Shaped as the gateway's "skills.detail" answer, with the moderation and statistics ClawHub may add.
    Json detail = {{"skill",
                    {{"slug", "weather"},
                     {"displayName", "Weather"},
                     {"summary", "Forecasts"},
                     {"createdAt", 1700000000000},
                     {"updatedAt", 1741305600000},
                     {"stats", {{"downloads", "1234.9"}}}}},
                   {"latestVersion", {{"version", "1.2.0"}, {"createdAt", 1741219200000}}},
                   {"owner", {{"handle", "ownera"}, {"displayName", "OwnerA"}}},
                   {"moderation", {{"verdict", "clean"}}}};
};

TEST_F(InstallReviewTest, BuildsTheReviewFromTheDetailAnswer) {
    const std::optional<GatewayClawHubInstallReview> review =
        GatewayClawHubInstallReview::fromDetailResponse(detail, hit);
    ASSERT_TRUE(review);
    EXPECT_EQ(review->reference, "@ownera/weather");
    EXPECT_EQ(review->displayName, "Weather");
    EXPECT_EQ(review->summary, "Forecasts");
    EXPECT_EQ(review->version, "1.2.0");
    EXPECT_EQ(review->publisher, "OwnerA");
    EXPECT_EQ(review->downloads, 1234);
    EXPECT_EQ(review->security, (ClawHubSecurityAudit{ClawHubSecurityVerdict::clean, "clean"}));
    EXPECT_EQ(review->updatedAt, QDateTime::fromMSecsSinceEpoch(1741305600000, Qt::UTC));
}

// With a null skill, no version in latestVersion, and stats and owner at the top level, the text
// falls back to the hit. The reference is rebuilt with the lower-cased handle, giving
// "@oa/weather", and the date comes from the latest version's createdAt.
TEST_F(InstallReviewTest, FallsBackToTheHitAndToOlderFields) {
    Json sparse = {{"skill", nullptr},
                   {"latestVersion", {{"createdAt", 1741219200000}}},
                   {"stats", {{"downloads", 42}}},
                   {"owner", {{"handle", "OA"}}}};
    std::optional<GatewayClawHubInstallReview> review =
        GatewayClawHubInstallReview::fromDetailResponse(sparse, hit);
    ASSERT_TRUE(review);
    EXPECT_EQ(review->reference, "@oa/weather");
    EXPECT_EQ(review->displayName, "Weather (hit)");
    EXPECT_EQ(review->summary, "from the hit");
    EXPECT_EQ(review->version, "0.9.0");
    EXPECT_EQ(review->publisher, "@OA");
    EXPECT_EQ(review->downloads, 42);
    EXPECT_EQ(review->security, std::nullopt);
    EXPECT_EQ(review->updatedAt, QDateTime::fromMSecsSinceEpoch(1741219200000, Qt::UTC));

    // A zero updatedAt counts as absent; with no version createdAt either, the review has no date.
    detail["skill"]["updatedAt"] = 0;
    detail["latestVersion"].erase("createdAt");
    EXPECT_EQ(GatewayClawHubInstallReview::fromDetailResponse(detail, hit)->updatedAt, std::nullopt);
}

// The handle is compared without regard to case, so "OwnerA" with handle "ownera" shows the name
// alone. A missing or null owner gives the unknown-publisher text.
TEST_F(InstallReviewTest, PublisherNamesTheHandleOnlyWhenItDiffers) {
    const struct {
        Json owner;
        const char* publisher;
    } cases[] = {
        {{{"displayName", "OwnerA"}, {"handle", "ownera"}}, "OwnerA"},
        {{{"displayName", "OwnerA"}, {"handle", "oa"}}, "OwnerA (@oa)"},
        {{{"displayName", "OwnerA"}}, "OwnerA"},
        {{{"handle", "oa"}}, "@oa"},
        {Json::object(), "未知发布者"},
        {nullptr, "未知发布者"},
    };
    for (const auto& c : cases) {
        detail["owner"] = c.owner;
        EXPECT_EQ(GatewayClawHubInstallReview::fromDetailResponse(detail, hit)->publisher, c.publisher)
            << c.owner.dump();
    }
}

// With no version from either the hit or the detail, there is nothing to install. A detail slug
// that does not parse also gives nullopt, even though the hit has an installRef.
TEST_F(InstallReviewTest, NoVersionOrNoReferenceMeansNothingToInstall) {
    hit.version.reset();
    detail["latestVersion"] = nullptr;
    EXPECT_EQ(GatewayClawHubInstallReview::fromDetailResponse(detail, hit), std::nullopt);

    detail["latestVersion"] = {{"version", "1.0.0"}};
    detail["skill"]["slug"] = "@a/b/c";
    EXPECT_EQ(GatewayClawHubInstallReview::fromDetailResponse(detail, hit), std::nullopt);
}

} // namespace
