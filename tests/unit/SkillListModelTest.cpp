/*
 * Tests SkillListModel's incremental updates. setSkills must turn one list into another through
 * insert, remove and move signals, plus dataChanged for rows whose content changed, and never a
 * reset, while QAbstractItemModelTester checks the model stays consistent. The second test covers
 * setPending: it overrides the state a row shows until it is cleared, and this holds over a
 * reload.
 */
#include "ui/view_model/SkillListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Skills named by key; "b*" is b with another description.
QList<GatewaySkill> skillsOf(const QStringList& keys) {
    // A trailing '*' is stripped from the key and gives the skill the description "new", so two
    // lists can hold the same key with different content.
    QList<GatewaySkill> skills;
    for (const QString& key : keys) {
        const bool changed = key.endsWith(QLatin1Char('*'));
        const QString bare = changed ? key.chopped(1) : key;
        skills << GatewaySkill{.skillKey = bare,
                               .name = bare,
                               .description =
                                   changed ? std::optional<QString>(QStringLiteral("new")) : std::nullopt};
    }
    return skills;
}

// Reads each row's key through KeyRole, which is what a view would see.
QStringList keysOf(const SkillListModel& model) {
    QStringList keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys << model.index(row).data(SkillListModel::KeyRole).toString();
    return keys;
}

// A new list changes the model step by step, never by a reset, and touches only the rows that differ.
TEST(SkillListModelTest, ANewListChangesOnlyWhatDiffers) {
    // The counts are signals, not rows: one contiguous block counts once. So filling an empty
    // model with a, b and c is one insert, and "a,b,c,d -> a,d" is one removal of b and c
    // together.
    const struct {
        QStringList before;
        QStringList after;
        int inserts;
        int removes;
        int moves;
        QList<int> changedRows; // after the change
    } cases[] = {
        {{}, {"a", "b", "c"}, 1, 0, 0, {}},
        {{"a", "b", "c"}, {"a", "b", "c"}, 0, 0, 0, {}},
        {{"a", "b", "c"}, {"a", "b*", "c"}, 0, 0, 0, {1}},
        {{"a", "b", "c", "d"}, {"a", "d"}, 0, 1, 0, {}},
        {{"a", "d"}, {"a", "b", "c", "d", "e"}, 2, 0, 0, {}},
        {{"a", "b", "c"}, {"c", "a", "b*"}, 0, 0, 1, {2}},
        {{"a", "b", "c"}, {"x", "b", "y"}, 2, 2, 0, {}},
        {{"a"}, {"a", "a"}, 1, 0, 0, {}},
        {{"a", "a"}, {"a"}, 0, 1, 0, {}},
        {{"a", "b"}, {}, 0, 1, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.before.join(',') + " -> " + c.after.join(',')).toStdString());
        SkillListModel model;
        model.setSkills(skillsOf(c.before));
        // The tester is attached after the first setSkills, so it checks only the change under
        // test, and Fatal aborts on the first inconsistency.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy counts(&model, &SkillListModel::countChanged);
        // A view looking a skill up when a change is announced finds what the rows hold then.
        bool lookUpsHold = true;
        // Runs from each structural signal. Every key seen before or after must resolve through
        // tile() to itself if it is listed right now, and to an empty map if it is not, so the key
        // lookup must change in step with the rows.
        auto checkLookUps = [&] {
            for (const QString& key : c.before + c.after) {
                const QString bare = key.endsWith(QLatin1Char('*')) ? key.chopped(1) : key;
                const bool listed = keysOf(model).contains(bare);
                lookUpsHold &= listed ? model.tile(bare).value("key") == bare : model.tile(bare).isEmpty();
            }
        };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, checkLookUps);
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, checkLookUps);
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, checkLookUps);
        QList<int> changedRows;
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& from, const QModelIndex& to) {
                             for (int row = from.row(); row <= to.row(); ++row)
                                 changedRows << row;
                         });

        model.setSkills(skillsOf(c.after));

        QStringList expected;
        for (const QString& key : c.after)
            expected << (key.endsWith(QLatin1Char('*')) ? key.chopped(1) : key);
        EXPECT_EQ(keysOf(model), expected);
        EXPECT_EQ(inserts.count(), c.inserts);
        EXPECT_EQ(removes.count(), c.removes);
        EXPECT_EQ(moves.count(), c.moves);
        EXPECT_EQ(resets.count(), 0);
        EXPECT_TRUE(lookUpsHold);
        EXPECT_EQ(changedRows, c.changedRows);
        // countChanged fires once when the size differs, and not at all when only order or content
        // changes, as in "a,b,c -> c,a,b*".
        EXPECT_EQ(counts.count(), c.before.size() == c.after.size() ? 0 : 1);
        for (const QString& key : c.after) {
            if (key.endsWith(QLatin1Char('*'))) {
                EXPECT_EQ(model.tile(key.chopped(1)).value("description"), "new");
            }
        }
    }
}

// A switch being sent shows at once, in that row alone, and holds over a reload until it is cleared.
TEST(SkillListModelTest, APendingSwitchShowsInItsRowUntilCleared) {
    // b starts disabled, so a pending true visibly flips what b shows.
    SkillListModel model;
    QList<GatewaySkill> skills = skillsOf({"a", "b"});
    skills[1].disabled = true;
    model.setSkills(skills);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto shown = [&](const char* key) {
        const QVariantMap tile = model.tile(key);
        return tile.value("shownEnabled").toString() + "/" + tile.value("status").toString() + "/" +
               tile.value("statusLabel").toString();
    };
    EXPECT_EQ(shown("b"), "false/disabled/关闭");

    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setPending("b", true);
    // The signal covers only row 1: a is untouched.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(shown("b"), "true/ready/就绪");
    EXPECT_EQ(shown("a"), "true/ready/就绪");

    skills[1].description = QStringLiteral("reloaded");
    // The reload changes b's description while b's pending value is still set, and the shown state
    // stays on the pending value.
    model.setSkills(skills);
    EXPECT_EQ(shown("b"), "true/ready/就绪");
    model.setPending("b", std::nullopt);
    EXPECT_EQ(shown("b"), "false/disabled/关闭");
    // An unknown key emits nothing and creates no tile. The three signals are from setting b,
    // reloading b's changed description, and clearing b.
    model.setPending("gone", true);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_TRUE(model.tile("gone").isEmpty());
}

} // namespace
