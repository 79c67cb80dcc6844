#include "data/model/SkillStatus.h"
#include "data/repository/GatewayRepository.h"
#include "support/E2eGateway.h"
#include "support/RunTask.h"
#include "support/TempDeviceIdentity.h"
#include "ui/view_model/SkillViewModel.h"

#include <QDeadlineTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The skills of the real gateway through the view model: its bundled skills, a switch off and on, and a
// ClawHub search, which fails here since the machine has no way to the registry.
class SkillsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString();
        runTask(repo.connect(GatewayConnectConfig::fromServer(gateway.server())));
        ASSERT_TRUE(repo.connected()) << repo.statusMessageText().toStdString();
    }
    void TearDown() override { runTask(repo.disconnect()); }

    // The gateway applies a switch to its configuration after it has answered, so a listing made at once may
    // still show the old state: list again until the skill shows the state asked for, for a few seconds.
    std::optional<GatewaySkill> settled(const QString& key, bool disabled) {
        QDeadlineTimer deadline(10'000);
        std::optional<GatewaySkill> skill = skillWithKey(key);
        while (skill && skill->disabled != disabled && !deadline.hasExpired()) {
            QTest::qWait(250);
            if (runTask(skills.loadAsync()))
                skill = skillWithKey(key);
        }
        return skill;
    }

    std::optional<GatewaySkill> skillWithKey(const QString& key) const {
        for (const GatewaySkill& skill : skills.skills())
            if (skill.skillKey == key)
                return skill;
        return std::nullopt;
    }

    E2eGateway gateway;
    TempDeviceIdentity identity;
    GatewayRepository repo{identity.provider()};
    SkillViewModel skills{repo};
};

TEST_F(SkillsEndToEndTest, ListsTheBundledSkillsAndSwitchesOneOffAndOn) {
    ASSERT_TRUE(runTask(skills.loadAsync())) << skills.errorText().toStdString();
    ASSERT_FALSE(skills.skills().isEmpty());
    for (const GatewaySkill& skill : skills.skills())
        EXPECT_FALSE(skill.skillKey.isEmpty());
    EXPECT_EQ(skills.skillList()->count(), skills.skills().size());

    const GatewaySkill chosen = skills.skills().first();
    ASSERT_TRUE(runTask(skills.updateAsync(chosen.skillKey, false))) << skills.errorText().toStdString();
    std::optional<GatewaySkill> after = settled(chosen.skillKey, true);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->disabled);
    EXPECT_EQ(skillStatusOf(*after, !after->disabled), SkillStatus::disabled);

    ASSERT_TRUE(runTask(skills.updateAsync(chosen.skillKey, true))) << skills.errorText().toStdString();
    after = settled(chosen.skillKey, false);
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->disabled);
}

TEST_F(SkillsEndToEndTest, AClawHubSearchWithoutTheInternetFailsWithTheGatewaysReason) {
    ASSERT_TRUE(skills.clawHubSkillsAvailable());
    EXPECT_TRUE(skills.clawHubCanInstall());
    EXPECT_FALSE(runTask(skills.searchClawHubSkillsAsync("weather")));
    EXPECT_TRUE(skills.clawHubErrorText().startsWith("搜索 ClawHub 技能失败："))
        << skills.clawHubErrorText().toStdString();
    EXPECT_GT(skills.clawHubErrorText().size(), QString("搜索 ClawHub 技能失败：").size());
    EXPECT_FALSE(skills.clawHubSearching());
    EXPECT_TRUE(skills.clawHubResults().isEmpty());
}

} // namespace
