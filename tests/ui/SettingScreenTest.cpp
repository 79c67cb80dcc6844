/*
 * Drives the settings page of the running app through its named UI items, with the read-aloud
 * speech service replaced by a local fake or by a loopback address that refuses connections. Each
 * test writes any preferences into the INI preferences file first and only then calls open(),
 * which sets the service environment variables, starts the shell, routes to "/setting" and waits
 * for the page item. Helpers look items up under the current page, read what drop-downs display,
 * step them from the keyboard and read accessible names. The tests cover the cards, stored and
 * applied values, the help rows' navigation, accessibility roles and notification preferences that
 * survive a restart.
 */
#include "app/Providers.h"
#include "data/repository/SettingRepository.h"
#include "data/service/EdgeTTSUtil.h"
#include "platform/AppPaths.h"
#include "support/FakeReadAloudService.h"
#include "support/GatewayShellTest.h"
#include "ui/view_model/NotificationCenter.h"
#include "ui/view_model/Router.h"

#include <QAccessible>
#include <QDir>
#include <QSettings>
#include <QTest>

namespace {

// The settings page in the main window, its speech service a fake on 127.0.0.1 (or nothing at all).
class SettingScreenTest : public GatewayShellTest {
protected:
    // An empty override keeps the base class from starting the app too early, so a test that never
    // calls open() has no app and no page.
    void SetUp() override {} // each test stores its preferences first, then starts the app with open()

    // The environment variables and stored preferences are put in place before
    // GatewayShellTest::SetUp runs, so the app finds them when it starts.
    void open(bool serviceReachable = true, const QVariantMap& preferences = {}) {
        // Port 1 on loopback: nobody listens, the connection is refused at once.
        qputenv(
            EdgeTTSSettings::kBaseUrlVariable,
            (serviceReachable ? service.baseUrl() : QStringLiteral("http://127.0.0.1:1/readaloud")).toUtf8());
        // The fake's token is set whether or not the service is reachable.
        qputenv(EdgeTTSSettings::kClientTokenVariable, FakeReadAloudService::kToken);
        // Writes to the same INI file the app reads, one key per map entry; an empty map writes
        // nothing.
        QSettings stored(AppPaths::preferencesFile(), QSettings::IniFormat);
        for (auto it = preferences.begin(); it != preferences.end(); ++it)
            stored.setValue(it.key(), it.value());
        // Flushes the values to disk before the app starts and reads the file.
        stored.sync();
        GatewayShellTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this check stops
        // open() from going on without an app.
        if (HasFatalFailure())
            return;
        app.providers().router().go("/setting");
        // The page item is named "page:" plus its route.
        page = driver->waitFor("page:/setting");
        ASSERT_NE(page, nullptr);
    }
    // Clears both variables so a later test does not inherit this test's service address or token.
    void TearDown() override {
        qunsetenv(EdgeTTSSettings::kBaseUrlVariable);
        qunsetenv(EdgeTTSSettings::kClientTokenVariable);
    }

    // Searches only under the current page, so after navigating away and back the page must be
    // looked up again.
    QQuickItem* item(const QString& name) { return driver->find(name, page); }
    // False both for an item that is missing and for one that exists but is hidden.
    bool shown(const QString& name) {
        QQuickItem* i = item(name);
        return i && i->isVisible();
    }
    // displayText is what a drop-down shows; it is empty when nothing is selected.
    QString displayed(const QString& box) { return item(box)->property("displayText").toString(); }
    // Picks the entry above or below the current one of a drop-down from the keyboard, as a user may.
    void step(const QString& box, Qt::Key key) {
        // Focus first, so the key reaches this drop-down; with the model {"en-US", "zh-CN"} and
        // zh-CN current, Key_Up selects en-US.
        item(box)->forceActiveFocus();
        press(key);
    }
    QString accessibleName(QQuickItem* i) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(i);
        // An empty string when the item has no accessibility interface.
        return a ? a->text(QAccessible::Name) : QString();
    }
    void screenshot(const QString& name) {
        const QString dir = qEnvironmentVariable("KELVARDESK_SCREENSHOT_DIR");
        // Screenshots are taken only when KELVARDESK_SCREENSHOT_DIR is set, so normal runs write
        // nothing.
        if (dir.isEmpty())
            return;
        // Waits 300 ms before grabbing, the same pause the tests use for a page transition to end.
        QTest::qWait(300);
        QDir().mkpath(dir);
        EXPECT_TRUE(window()->grabWindow().save(dir + "/" + name + ".png"));
    }

    // Its baseUrl is used when open() is asked for a reachable service.
    FakeReadAloudService service;
    QQuickItem* page = nullptr;
};

TEST_F(SettingScreenTest, ShowsTheThreeCardsWithTheServiceListsAndTheCurrentValues) {
    open();
    // The voice list arrives from the service after the page appears, so the test waits for
    // voiceBox before checking anything else.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("voiceBox"); }));
    EXPECT_TRUE(shown("speechCard"));
    EXPECT_TRUE(shown("voiceCard"));
    EXPECT_TRUE(shown("moreCard"));
    EXPECT_EQ(item("titleText")->property("text").toString(), "设置");

    // The language list comes from the fake service in its order, with the stored default zh-CN
    // shown.
    EXPECT_EQ(item("languageBox")->property("model").toStringList(), (QStringList{"en-US", "zh-CN"}));
    EXPECT_EQ(displayed("languageBox"), "zh-CN");
    // No voice chosen yet: the language's voices, nothing selected.
    EXPECT_EQ(item("voiceBox")->property("count").toInt(), 2);
    EXPECT_EQ(displayed("voiceBox"), "默认");
    EXPECT_EQ(displayed("volumeBox"), "最大");
    EXPECT_EQ(displayed("pitchBox"), "正常");
    EXPECT_EQ(displayed("speedBox"), "正常");
    EXPECT_FALSE(shown("voiceUnavailable"));
    EXPECT_FALSE(shown("voiceNone"));

    // Pairs of object name and expected accessible name; the name is streamed into each failure so
    // the message shows which item differs.
    const std::pair<const char*, const char*> names[] = {
        {"sidebarButton", "打开侧边栏"},
        {"ttsAbortSwitch", "对话中说话打断语音"},
        {"openclawTtsSwitch", "使用Openclaw TTS"},
        {"openclawTtsHelpButton", "OpenClaw TTS 配置说明"},
        {"languageBox", "语言"},
        {"voiceBox", "音色"},
        {"volumeBox", "音量"},
        {"pitchBox", "音调"},
        {"speedBox", "速度"},
        {"userGuideRow", "使用指南"},
        {"localModelsRow", "本机模型配置"},
    };
    for (const auto& [name, accessible] : names)
        EXPECT_EQ(accessibleName(item(name)), accessible) << name;
    screenshot("setting");
}

TEST_F(SettingScreenTest, OpenclawSpeechLeavesOnlyTheSpeechAndMoreCards) {
    open();
    // The switch hides the voice card and writes isOpenclawTTS to the preferences file at once,
    // unlike the speech values, which are stored only on leaving the page.
    clickOn("openclawTtsSwitch", page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("voiceCard"); }));
    EXPECT_TRUE(shown("speechCard"));
    EXPECT_TRUE(shown("moreCard"));
    EXPECT_TRUE(QSettings(AppPaths::preferencesFile(), QSettings::IniFormat).value("isOpenclawTTS").toBool());
    screenshot("setting-openclaw-tts");
    clickOn("ttsAbortSwitch", page);
    // The abort switch is checked through the repository, waiting because the change may land
    // after the click returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.providers().settingRepository().isTTSAbort(); }));
}

TEST_F(SettingScreenTest, AStoredSpeedThatIsNoChoiceShowsNoSelection) {
    // A rate of 1.5 matches no speed choice, so the box has index -1 and empty text, while volume
    // 0.0 and pitch -100 do match the entries "禁音" and "最低".
    open(true, {{"_edgeTTS", R"({"volume":0.0,"pitch":-100,"rate":1.5,"language":"zh-CN","voice":null})"}});
    EXPECT_EQ(item("speedBox")->property("currentIndex").toInt(), -1);
    EXPECT_EQ(displayed("speedBox"), "");
    EXPECT_EQ(displayed("volumeBox"), "禁音");
    EXPECT_EQ(displayed("pitchBox"), "最低");
}

TEST_F(SettingScreenTest, WithoutTheServiceTheVoiceIsUnavailableAndNoLanguageIsListed) {
    // Port 1 refuses the connection; the wait allows up to 10 s for the page to give up on the
    // service.
    open(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("voiceUnavailable"); }, 10000));
    EXPECT_EQ(item("voiceUnavailable")->property("text").toString(), "不可用");
    EXPECT_FALSE(shown("voiceBox"));
    EXPECT_TRUE(shown("languageBox"));
    // The language box stays on screen but holds no entries, since the list comes from the
    // service.
    EXPECT_EQ(item("languageBox")->property("count").toInt(), 0);
    EXPECT_EQ(displayed("languageBox"), "");
    screenshot("setting-offline");
}

TEST_F(SettingScreenTest, AChosenLanguageBringsItsVoiceAndLeavingThePageStoresTheSettings) {
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("voiceBox"); }));
    step("languageBox", Qt::Key_Up); // zh-CN → en-US
    // Changing the language brings that language's voice from the fake, shown with its language in
    // brackets.
    ASSERT_TRUE(QTest::qWaitFor([&] { return displayed("voiceBox") == "en-US-AriaNeural (en-US)"; }));
    EXPECT_EQ(displayed("languageBox"), "en-US");
    step("speedBox", Qt::Key_Up); // 正常 → 最快
    EXPECT_EQ(displayed("speedBox"), "最快");
    // The new speed is applied to speech synthesis at once, as the rate string "2.00", while the
    // next check shows nothing has been written to the preferences file yet.
    EXPECT_EQ(app.providers().speechSynthesis().prosody().rate, "2.00");
    EXPECT_FALSE(QSettings(AppPaths::preferencesFile(), QSettings::IniFormat).contains("_edgeTTS"));

    // Leaving the page is what stores the settings; the JSON is compared as an exact string, so
    // key order and number formatting (1.0, 0.0, 2.0) matter.
    app.providers().router().go("/index");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !driver->find("page:/setting"); }));
    EXPECT_EQ(QSettings(AppPaths::preferencesFile(), QSettings::IniFormat).value("_edgeTTS").toString(),
              R"({"volume":1.0,"pitch":0.0,"rate":2.0,"language":"en-US","voice":"en-US-AriaNeural"})");
}

TEST_F(SettingScreenTest, HelpLeadsToTheTalkPageTheGuideAndTheLocalModels) {
    open();
    clickOn("openclawTtsHelpButton", page);
    Router& router = app.providers().router();
    // The help button pushes "/webview" with a query naming the title and the bundled HTML
    // document.
    ASSERT_TRUE(QTest::qWaitFor([&] { return router.location() == "/webview"; }));
    EXPECT_EQ(
        router.queryAt(router.depth() - 1),
        (QVariantMap{{"title", "Talk 语音设置"}, {"assetPath", "assets/docs/docs/openclaw-talk.html"}}));
    router.pop();
    // Waits until the webview page item is gone as well, not only until the location is back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return router.location() == "/setting" && !driver->find("page:/webview"); }));
    QTest::qWait(300); // the page transition ends
    // The page is looked up again after returning instead of keeping the pointer from before.
    page = driver->waitFor("page:/setting");
    clickOn("userGuideRow", page);
    EXPECT_TRUE(QTest::qWaitFor([&] { return router.location() == "/help"; }));
    router.pop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return router.location() == "/setting" && !driver->find("page:/help"); }));
    QTest::qWait(300);
    page = driver->waitFor("page:/setting");
    clickOn("localModelsRow", page);
    EXPECT_TRUE(QTest::qWaitFor([&] { return router.location() == "/model_list"; }));
}

TEST_F(SettingScreenTest, RowsThatOpenPagesAreButtonsToAssistiveTechnology) {
    // As when a screen reader runs: controls then announce their roles.
    QAccessible::setActive(true);
    // Accessibility is switched on before open() so the page is built while it is active.
    open();
    Router& router = app.providers().router();
    // Each row with its expected accessible name and the location its press leads to.
    const struct {
        const char* row;
        const char* name;
        const char* location;
    } rows[] = {{"userGuideRow", "使用指南", "/help"}, {"localModelsRow", "本机模型配置", "/model_list"}};
    for (const auto& r : rows) {
        // Tags every failure inside the loop with the row being checked.
        SCOPED_TRACE(r.row);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item(r.row));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::Button);
        EXPECT_EQ(a->text(QAccessible::Name), r.name);
        ASSERT_NE(a->actionInterface(), nullptr);
        EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Presses the row through the accessibility action, as a screen reader would, not through
        // a mouse click.
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(QTest::qWaitFor([&] { return router.location() == r.location; }));
        router.pop();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return router.location() == "/setting" && driver->find(r.row, page); }));
        QTest::qWait(300); // the page transition ends
        page = driver->waitFor("page:/setting");
    }
    // Switches accessibility off again so later tests run without it.
    QAccessible::setActive(false);
}

} // namespace

namespace {

// "通知" opens the notification settings; each switch and time is kept at once and is there on the next run.
TEST_F(SettingScreenTest, NotificationSettingsAreKeptAcrossRuns) {
    open();
    // The notification settings open on a page of their own, so page is replaced before the item
    // helpers are used.
    clickOn("notificationSettingsRow", page);
    page = shownPage("/notification_setting");
    ASSERT_NE(page, nullptr);
    // Five notification kinds start switched on, while hideContent starts off and the quiet-hours
    // times are hidden.
    for (const char* name : {"replyFinishedSwitch", "execApprovalSwitch", "questionSwitch", "cronFailedSwitch",
                             "connectionLostSwitch"})
        EXPECT_TRUE(item(name)->property("checked").toBool()) << name;
    EXPECT_FALSE(item("hideContentSwitch")->property("checked").toBool());
    EXPECT_FALSE(shown("quietStartBox"));

    clickOn("hideContentSwitch", page);
    clickOn("cronFailedSwitch", page);
    // Turning on quiet hours shows the start and end boxes with defaults 22:00 and 08:00.
    clickOn("quietHoursSwitch", page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("quietStartBox"); }));
    EXPECT_EQ(displayed("quietStartBox"), "22:00");
    EXPECT_EQ(displayed("quietEndBox"), "08:00");
    // One step down from 08:00 gives 08:30.
    step("quietEndBox", Qt::Key_Down);
    EXPECT_EQ(displayed("quietEndBox"), "08:30");
    screenshot("notification-settings");

    // After a restart the values are read from the notification center, not from the page, proving
    // they were written during the run.
    restartApp();
    const NotificationPreferences kept = app.providers().notificationCenter().preferences();
    EXPECT_TRUE(kept.hideContent);
    EXPECT_FALSE(kept.cronFailed);
    EXPECT_TRUE(kept.replyFinished);
    EXPECT_TRUE(kept.quietHours);
    // Times are kept as minutes after midnight: 22 * 60 = 1320 for 22:00 and 8 * 60 + 30 = 510 for
    // 08:30.
    EXPECT_EQ(kept.quietStartMinute, 22 * 60);
    EXPECT_EQ(kept.quietEndMinute, 8 * 60 + 30);
}

} // namespace
