/*
 * Opens the voice page of the full app over the gateway from GatewayShellTest, with reply playback
 * forced off and the face forced on. It checks avatar mode: the web view loads, a long reply
 * pushed through pendingRunEvent appears as a subtitle scrolled to its end, and the box stays near
 * 30% of the page height. It also checks the accessible names of the four control buttons, and
 * that hiding subtitles and the face takes effect. The settings only toggle, so SetUp reads each
 * state before switching.
 */
#include "app/Providers.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/SettingRepository.h"
#include "support/GatewayShellTest.h"
#include "ui/view_model/Live2dScreenModel.h"
#include "ui/view_model/Router.h"

#include <QAccessible>
#include <QDir>
#include <QTest>

namespace {

class VoiceScreenTest : public GatewayShellTest {
protected:
    void SetUp() override {
        GatewayShellTest::SetUp();
        SettingRepository& settings = app.providers().settingRepository();
        // Replies are only shown here: speaking them would need the online read-aloud service.
        if (settings.isVoicePlayOn())
            settings.switchVoicePlay();
        // switchShowFace toggles, so it is called only when the face is off.
        if (!settings.isShowFace())
            settings.switchShowFace();
    }

    QQuickItem* openVoicePage() {
        app.providers().router().go("/voice");
        QQuickItem* page = driver->waitFor("page:/voice");
        if (page)
            (void)QTest::qWaitFor([&] { return !driver->find("pageStack")->property("busy").toBool(); });
        return page;
    }
    static QString accessibleName(QQuickItem* item) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
        // Gives an empty string when the item has no accessible interface.
        return a ? a->text(QAccessible::Name) : QString();
    }
    // Where KELVARDESK_SCREENSHOT_DIR names a folder, a picture of the window goes there.
    void screenshot(const QString& name) {
        const QString dir = qEnvironmentVariable("KELVARDESK_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            window()->grabWindow().save(QDir(dir).filePath(name + ".png"));
    }
};

TEST_F(VoiceScreenTest, AvatarModeShowsTheFaceWithTheReplyAsSubtitlesKeptAtItsEnd) {
    QQuickItem* page = openVoicePage();
    ASSERT_NE(page, nullptr);
    QQuickItem* web = driver->waitFor("live2dWebView", page);
    ASSERT_NE(web, nullptr);
    auto* avatar = page->findChild<Live2dScreenModel*>("live2dModel");
    ASSERT_NE(avatar, nullptr);
    // Loading the avatar's web page may take long, hence the 20 s limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return avatar->pageLoaded(); }, 20000));
    EXPECT_FALSE(driver->find("simpleMode", page)->isVisible());

    QStringList lines;
    // Forty sentences are enough to overflow the subtitle box, so it must scroll.
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("第%1句：今天的天气很好，适合出去走走。").arg(i);
    emit repo().pendingRunEvent(lines.join(""));
    QQuickItem* box = driver->waitFor("subtitleBox", page);
    ASSERT_NE(box, nullptr);
    QQuickItem* text = driver->find("subtitleText", box);
    EXPECT_EQ(text->property("text").toString(), lines.join(""));
    QQuickItem* scroll = driver->find("subtitleScroll", box);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // The scroll end is contentHeight minus the visible height. It must be positive, meaning
        // the text overflows, and contentY must sit within 1 px of it.
        const double end = scroll->property("contentHeight").toDouble() - scroll->height();
        return end > 0 && qAbs(scroll->property("contentY").toDouble() - end) < 1;
    })) << "a long subtitle shows its last words";
    // The extra pixel allows for rounding of the 30% cap.
    EXPECT_LE(box->height(), page->height() * 0.3 + 1);
    QTest::qWait(3500); // the engine's start-up notice has gone
    screenshot("voice-avatar");

    QStringList names;
    for (const char* button : {"speakerButton", "subtitlesButton", "faceButton", "micButton"})
        names << accessibleName(driver->find(button, page));
    EXPECT_EQ(names, QStringList({"开启语音播放", "隐藏字幕", "隐藏形象", "开始聆听"}));

    clickOn("subtitlesButton", page);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(accessibleName(driver->find("subtitlesButton", page)), "显示字幕");

    // Hiding the face switches to the simple mode, stores the setting and removes the web view
    // entirely.
    clickOn("faceButton", page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver->find("simpleMode", page)->isVisible(); }));
    EXPECT_FALSE(app.providers().settingRepository().isShowFace());
    EXPECT_EQ(driver->find("live2dWebView", page), nullptr);
}

} // namespace
