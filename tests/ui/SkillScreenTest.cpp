/*
 * Drives the skill list and the skill-search pages of the running app against the gateway from
 * GatewayShellTest, whose skills.* handlers read and change the fixture's own skills and hits
 * JSON. Each test opens a page through the Router and waits until the page stack settles and the
 * repository stops loading. It then clicks tiles, filters, switches and dialogs, and compares what
 * is on screen with what the handlers hold. Handlers can be swapped mid-test to hold an answer or
 * refuse it, and gateway.requests shows what the screen actually sent. Edits to the fixture JSON
 * show on screen only after a reload asks skills.status again.
 */
#include "app/Providers.h"
#include "data/repository/GatewayRepository.h"
#include "support/GatewayShellTest.h"
#include "support/RunTask.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"

#include <QDir>
#include <QPointer>
#include <QTest>

namespace {

// The skill list and the ClawHub search on screen, against a gateway that keeps its skills in plain JSON and
// answers ClawHub requests as the real one's schemas say.
class SkillScreenTest : public GatewayShellTest {
protected:
    // Three skills, one per badge state. weather is eligible and enabled, and its description
    // carries spaces that the tile is expected to trim. github is enabled but not eligible, with a
    // missing binary and env var. camsnap is disabled and has no description, so its subtitle
    // falls back to its name. Tests edit this array and the handlers read it live.
    Json skills = Json::array(
        {{{"skillKey", "weather"}, {"name", "weather"}, {"description", " 天气预报 "}, {"eligible", true}},
         {{"skillKey", "github"},
          {"name", "github"},
          {"description", "GitHub CLI"},
          {"eligible", false},
          {"missing", {{"bins", {"gh"}}, {"env", {"GH_TOKEN"}}}}},
         {{"skillKey", "camsnap"}, {"name", "camsnap"}, {"disabled", true}}});
    // Two hits in score order; the second has no summary. The tests expect badges built from the
    // display names, "WP" and "MC", and installRef is the reference that the review shows and the
    // install request sends.
    Json hits = Json{{"results",
                      {{{"score", 2.0},
                        {"slug", "weather-pro"},
                        {"installRef", "@ownera/weather-pro"},
                        {"displayName", "Weather Pro"},
                        {"summary", "Forecasts for any city"},
                        {"version", "1.2.0"}},
                       {{"score", 1.0},
                        {"slug", "notes"},
                        {"installRef", "@ownerb/notes"},
                        {"displayName", "my_cool notes"},
                        {"version", "0.3.0"}}}}};

    // The method list goes into hello before the base SetUp, so the handshake offers the skill
    // methods. Handlers are installed afterwards, and not at all when the base setup failed
    // fatally.
    void SetUp() override {
        gateway.hello["features"]["methods"] = {"chat.send",     "skills.status", "skills.update",
                                                "skills.search", "skills.detail", "skills.install"};
        GatewayShellTest::SetUp();
        if (HasFatalFailure())
            return;
        // Answers with whatever skills holds at the moment of the request, so edits to the array
        // appear only on the next load.
        gateway.methods["skills.status"] = [this](const Json& r) {
            return FakeGateway::ok(r, {{"workspaceDir", "/w"}, {"agentId", "main"}, {"skills", skills}});
        };
        // Sets disabled on the matching key to the inverse of the requested enabled flag, so the
        // next skills.status reflects the switch.
        gateway.methods["skills.update"] = [this](const Json& r) {
            for (Json& skill : skills)
                if (skill["skillKey"] == r["params"]["skillKey"])
                    skill["disabled"] = !r["params"]["enabled"].get<bool>();
            return FakeGateway::ok(r, {{"ok", true}});
        };
        gateway.methods["skills.search"] = [this](const Json& r) { return FakeGateway::ok(r, hits); };
        // ClawHub's download count and moderation verdict, which the review card shows, are not in the
        // pinned protocol schema's skills.detail result: sent as out of protocol so the check leaves them be.
        gateway.methods["skills.detail"] = [this](const Json& r) {
            // Only the first hit's exact install reference counts as weather. Any other slug gets
            // the notes details with isSuspicious true, which the review shows as the suspicious
            // verdict.
            const bool weather = r["params"]["slug"] == "@ownera/weather-pro";
            return gateway.answerOutOfProtocol(FakeGateway::ok(
                r,
                {{"skill",
                  {{"slug", weather ? "weather-pro" : "notes"},
                   {"displayName", weather ? "Weather Pro" : "Notes"},
                   {"summary", "Forecasts for any city"},
                   {"createdAt", 1700000000000},
                   {"updatedAt", 1741348800000},
                   {"stats", {{"downloads", 1234567}}}}},
                 {"latestVersion", {{"version", weather ? "1.2.0" : "0.3.0"}, {"createdAt", 1741348800000}}},
                 {"owner", {{"handle", weather ? "ownera" : "ownerb"}, {"displayName", "Owner A"}}},
                 {"moderation", {{"isSuspicious", !weather}, {"verdict", "clean"}}}}));
        };
        // Appends an installed skill whose clawhub block echoes the requested slug and version, so
        // the next skills.status lists it against that reference.
        gateway.methods["skills.install"] = [this](const Json& r) {
            skills.push_back({{"skillKey", "weather-pro"},
                              {"name", "Weather Pro"},
                              {"clawhub",
                               {{"slug", "weather-pro"},
                                {"valid", true},
                                {"ownerHandle", "ownera"},
                                {"requestedReference", r["params"]["slug"]},
                                {"installedVersion", r["params"]["version"]}}}});
            return FakeGateway::ok(r, {{"ok", true}});
        };
    }

    Router& router() { return app.providers().router(); }

    // Waits until the page item for path is visible, the router sits on that path and the stack is
    // no longer busy. Returns null on timeout, so callers can ASSERT_NE instead of crashing.
    QQuickItem* page(const QString& path) {
        QQuickItem* stack = driver->find("pageStack");
        QQuickItem* found = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            found = driver->find("page:" + path);
            return found && found->isVisible() && router().location() == path &&
                   !stack->property("busy").toBool();
        });
        return shown ? found : nullptr;
    }

    // Beyond the page showing, also waits until at least one skills.status request has gone out
    // and loading has ended, so the tiles reflect the fixture.
    QQuickItem* openList() {
        router().go("/skill");
        QQuickItem* list = page("/skill");
        const bool loaded =
            list && QTest::qWaitFor([&] {
                return !repo().skillsLoading() && !gateway.requests("skills.status").isEmpty();
            });
        return loaded ? list : nullptr;
    }

    QString textOf(const QString& objectName, QQuickItem* within) {
        QQuickItem* item = driver->waitFor(objectName, within);
        // Gives "<missing>" when the part never appears, so a comparison fails with a readable
        // value instead of dereferencing null.
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }

    // The names of the tiles the list shows, in order.
    QStringList shownSkills(QQuickItem* list) {
        // A fixed pause lets the list settle after a filter change, since there is no signal to
        // wait on. Only these four keys are checked, so a tile with any other key would go
        // unnoticed.
        QTest::qWait(100);
        QStringList names;
        for (const char* key : {"weather", "github", "camsnap", "weather-pro"})
            if (QQuickItem* tile = driver->find(QStringLiteral("skillTile:") + key, list);
                tile && tile->isVisible())
                names << key;
        return names;
    }

    bool noticeIs(const QString& text) {
        // Waits up to three seconds for a shown notice with exactly this text.
        return QTest::qWaitFor([&] { return notices().shown() && notices().text() == text; }, 3000);
    }
};

TEST_F(SkillScreenTest, TilesShowStatusAndFiltersPickByIt) {
    QQuickItem* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(driver->waitFor("skillTile:weather", list), nullptr);
    EXPECT_EQ(shownSkills(list), (QStringList{"weather", "github", "camsnap"}));
    QQuickItem* weather = driver->find("skillTile:weather", list);
    EXPECT_EQ(textOf("skillTileSubtitle", weather), "天气预报");
    EXPECT_EQ(textOf("skillTileBadge", weather), "就绪");
    EXPECT_EQ(textOf("skillTileBadge", driver->find("skillTile:github", list)), "需要设置");
    EXPECT_EQ(textOf("skillTileSubtitle", driver->find("skillTile:camsnap", list)), "camsnap");
    EXPECT_EQ(textOf("skillTileBadge", driver->find("skillTile:camsnap", list)), "关闭");
    shoot("skill-list");

    // Enabled but not runnable: only under "全部".
    clickOn("skillFilter:1", list);
    // Filter 1 keeps only skills that are both eligible and enabled (weather), and filter 2 keeps
    // only disabled ones (camsnap).
    EXPECT_EQ(shownSkills(list), QStringList{"weather"});
    clickOn("skillFilter:2", list);
    EXPECT_EQ(shownSkills(list), QStringList{"camsnap"});

    // Disabling weather and removing camsnap leaves no ready skill, so once reloaded the ready
    // filter falls to its empty state, which names that category.
    skills[0]["disabled"] = true;
    skills.erase(2);
    clickOn("skillFilter:1", list);
    // reload is called as a QML method. The wait requires a second skills.status request, so the
    // checks run on the fresh answer and not the first one.
    ASSERT_TRUE(QMetaObject::invokeMethod(list, "reload"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return gateway.requests("skills.status").size() == 2 && !repo().skillsLoading(); }));
    EXPECT_EQ(shownSkills(list), QStringList{});
    QQuickItem* empty = driver->waitFor("skillEmpty", list);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(textOf("skillEmptyTitle", empty), "该分类下暂无技能");
    EXPECT_EQ(textOf("skillEmptyText", empty), "「就绪」分类下没有匹配的条目，换个筛选看看。");
}

TEST_F(SkillScreenTest, ASwitchMovesAtOnceAndGoesBackWhenTheGatewayRefuses) {
    QQuickItem* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(driver->waitFor("skillTile:camsnap", list), nullptr);
    auto row = [&](const char* key) { return driver->waitFor(QStringLiteral("skillTile:") + key, list); };
    auto toggleOf = [&](const char* key) { return driver->find("skillTileSwitch", row(key)); };

    // The gateway holds the answer: the switch already shows the new position, and the other switches rest.
    std::optional<Json> heldUpdate;
    // Returning nullopt leaves the request unanswered. It is kept in heldUpdate, so the test can
    // look at the pending state and then answer by hand.
    gateway.methods["skills.update"] = [&](const Json& r) -> std::optional<Json> {
        heldUpdate = r;
        return std::nullopt;
    };
    ASSERT_TRUE(driver->click(toggleOf("camsnap")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heldUpdate.has_value(); }));
    // While the request is pending, the switch already shows on and every other switch is
    // disabled.
    EXPECT_TRUE(toggleOf("camsnap")->property("checked").toBool());
    EXPECT_FALSE(toggleOf("weather")->isEnabled());
    // An error answer rolls the switch back to off, keeps the off badge and shows the gateway's
    // message as a notice.
    gateway.send(FakeGateway::error(*heldUpdate, "INVALID_REQUEST", "skill locked by policy"));
    EXPECT_TRUE(noticeIs("skill locked by policy"));
    EXPECT_FALSE(toggleOf("camsnap")->property("checked").toBool());
    EXPECT_EQ(textOf("skillTileBadge", row("camsnap")), "关闭");

    // This handler enables camsnap in the fixture, so the reload after success gives the ready
    // badge.
    gateway.methods["skills.update"] = [this](const Json& r) {
        skills[2]["disabled"] = false;
        return FakeGateway::ok(r, {{"ok", true}});
    };
    // The switches come back enabled only after the failed request has settled, so the click waits
    // for that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggleOf("camsnap")->isEnabled(); }));
    ASSERT_TRUE(driver->click(toggleOf("camsnap")));
    EXPECT_TRUE(noticeIs("camsnap 已启用"));
    EXPECT_TRUE(toggleOf("camsnap")->property("checked").toBool());
    EXPECT_EQ(textOf("skillTileBadge", row("camsnap")), "就绪");
}

// A row is made once and kept: the rest of the gateway's state changing leaves every row as it is, and
// switching one skill changes that row in place.
TEST_F(SkillScreenTest, RowsStayAsTheyAreWhenOtherStateOrAnotherSkillChanges) {
    QQuickItem* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(driver->waitFor("skillTile:camsnap", list), nullptr);
    // A QPointer turns null if its item is destroyed. Comparing it with a fresh lookup proves the
    // same tile is kept rather than rebuilt.
    const QPointer<QQuickItem> weather = driver->find("skillTile:weather", list);
    const QPointer<QQuickItem> camsnap = driver->find("skillTile:camsnap", list);

    // Adding a session and relisting changes repository state that has nothing to do with skills.
    sessions.push_back({{"key", "agent:main:other"}, {"agentId", "main"}});
    runTask(repo().listSessions());
    ASSERT_EQ(repo().sessions().size(), 2);
    QTest::qWait(100);
    EXPECT_EQ(driver->find("skillTile:weather", list), weather.data());
    EXPECT_EQ(driver->find("skillTile:camsnap", list), camsnap.data());

    ASSERT_TRUE(driver->click(driver->find("skillTileSwitch", camsnap)));
    EXPECT_TRUE(noticeIs("camsnap 已启用"));
    ASSERT_FALSE(camsnap.isNull());
    EXPECT_EQ(driver->find("skillTile:camsnap", list), camsnap.data());
    EXPECT_EQ(textOf("skillTileBadge", camsnap), "就绪");
    EXPECT_EQ(driver->find("skillTile:weather", list), weather.data());
}

TEST_F(SkillScreenTest, DetailSheetNamesWhatIsMissingAndNoticesASkillThatIsGone) {
    QQuickItem* list = openList();
    ASSERT_NE(list, nullptr);
    clickOn("skillTile:github", list);
    QObject* sheet = popup(list, "skillDetailSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(partOf(sheet, "skillSheetName")->property("text").toString(), "github");
    EXPECT_EQ(partOf(sheet, "skillSheetBadge")->property("text").toString(), "需要设置");
    // The notice puts the missing binary and the missing env var from the skill's missing field on
    // separate lines, after a lead-in line.
    EXPECT_EQ(partOf(sheet, "skillSheetNoticeText")->property("text").toString(),
              "该技能已启用，但还缺少：\n缺少命令: gh\n缺少环境变量: GH_TOKEN");
    shoot("skill-detail");

    // Removing github (index 1) and reloading while its sheet is open must turn the sheet into the
    // gone message rather than close it.
    skills.erase(1);
    ASSERT_TRUE(QMetaObject::invokeMethod(list, "reload"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem* gone = partOf(sheet, "skillSheetGone");
        return gone && gone->isVisible();
    }));
    EXPECT_EQ(partOf(sheet, "skillSheetGone")->property("text").toString(), "技能已不存在，请刷新列表");
    clickIn(sheet, "skillSheetClose");
    EXPECT_TRUE(popupClosed(list, "skillDetailSheet"));
}

TEST_F(SkillScreenTest, SearchReviewAndInstallFromClawHub) {
    QQuickItem* list = openList();
    ASSERT_NE(list, nullptr);
    clickOn("searchClawHubButton", list);
    QQuickItem* search = page("/skill_search");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(textOf("clawHubHint", search), "输入关键词后点右侧放大镜，搜索 ClawHub 上可安装的技能。");
    ASSERT_TRUE(driver->typeInto(driver->find("clawHubQuery", search), "weather"));
    clickOn("clawHubSearchButton", search);
    // Rows are made anew on every change of the hits' states: look them up each time.
    auto hit = [&](int i) { return driver->waitFor("clawHubHit:" + QString::number(i), search); };
    QQuickItem* first = hit(0);
    ASSERT_NE(first, nullptr);
    // The request carries the typed query and a fixed limit of 25.
    EXPECT_EQ(gateway.requests("skills.search").value(0)["params"].dump(),
              R"({"query":"weather","limit":25})");
    EXPECT_EQ(textOf("hitBadge", first), "WP");
    EXPECT_EQ(textOf("hitButton", first), "查看");
    EXPECT_EQ(textOf("hitBadge", hit(1)), "MC");
    shoot("skill-search");

    // Cancelling forgets the review: choosing the hit again asks for its details again.
    clickOn("hitButton", hit(1));
    QObject* dialog = popup(search, "clawHubReviewDialog");
    ASSERT_NE(dialog, nullptr);
    // The notes hit's details come back with isSuspicious true.
    EXPECT_EQ(partOf(dialog, "reviewVerdict")->property("text").toString(), "可疑");
    clickIn(dialog, "reviewCancel");
    ASSERT_TRUE(popupClosed(search, "clawHubReviewDialog"));
    // Cancelling clears the repository's review, so choosing the hit again sends a second
    // skills.detail request.
    EXPECT_EQ(repo().clawHubInstallReview(), nullptr);
    clickOn("hitButton", hit(1));
    dialog = popup(search, "clawHubReviewDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(gateway.requests("skills.detail").size(), 2);
    clickIn(dialog, "reviewCancel");
    ASSERT_TRUE(popupClosed(search, "clawHubReviewDialog"));

    // Clicking the hit row itself, not only its button, also opens the review.
    clickOn("clawHubHit:0", search);
    dialog = popup(search, "clawHubReviewDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(partOf(dialog, "reviewName")->property("text").toString(), "Weather Pro");
    EXPECT_EQ(partOf(dialog, "reviewVerdict")->property("text").toString(), "通过");
    // The download count 1234567 is shown grouped in thousands.
    EXPECT_EQ(partOf(dialog, "reviewFact:下载")->property("text").toString(), "1,234,567");
    EXPECT_EQ(partOf(dialog, "reviewFact:最近更新")->property("text").toString(), "2025-03-07");
    EXPECT_EQ(partOf(dialog, "reviewFact:版本")->property("text").toString(), "1.2.0");
    EXPECT_EQ(partOf(dialog, "reviewFact:发布者")->property("text").toString(), "Owner A (@ownera)");
    // The reference the install asks for, whole.
    QQuickItem* reference = partOf(dialog, "reviewFact:安装标识");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->property("text").toString(), "@ownera/weather-pro");
    // The long reference must fit whole, without eliding.
    EXPECT_FALSE(reference->property("truncated").toBool());
    shoot("skill-review");
    clickIn(dialog, "reviewInstall");
    EXPECT_TRUE(noticeIs("已安装 @ownera/weather-pro"));
    EXPECT_EQ(gateway.requests("skills.install").value(0)["params"].dump(),
              R"({"source":"clawhub","slug":"@ownera/weather-pro","version":"1.2.0","timeoutMs":120000})");
    // Rows are rebuilt after install, so hit(0) is looked up on every try. Its button ends up
    // showing the installed label and disabled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textOf("hitButton", hit(0)) == "已安装"; }));
    EXPECT_FALSE(driver->find("hitButton", hit(0))->isEnabled());
    EXPECT_EQ(textOf("clawHubNoticeText", search), "已安装 @ownera/weather-pro");
}

} // namespace
