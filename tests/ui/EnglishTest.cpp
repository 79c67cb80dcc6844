#include "app/Providers.h"
#include "platform/AppPaths.h"
#include "support/GatewayShellTest.h"
#include "ui/view_model/Router.h"

#include <QDir>
#include <QSettings>
#include <QTest>
#include <cstdlib>

namespace {

// The language switch in the settings, used as a user does: the windows change language at once, and the
// choice is there at the next start.
class EnglishTest : public GatewayShellTest {
protected:
    // A property of an item on the page shown (pages the stack keeps below it have items of the same names).
    QString text(const QString& name, const char* property = "text") {
        QQuickItem* item = driver->find(name, page);
        return item ? item->property(property).toString() : QStringLiteral("<%1 not found>").arg(name);
    }
    void chooseLanguage(int steps) {
        page = open("/setting");
        QQuickItem* box = driver->waitFor("uiLanguageBox", page);
        ASSERT_NE(box, nullptr);
        box->forceActiveFocus();
        for (int i = 0; i < std::abs(steps); ++i)
            press(steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }
    QQuickItem* open(const QString& path) {
        app.providers().router().go(path);
        return driver->waitFor("page:" + path);
    }
    void screenshot(const QString& name) {
        const QString dir = qEnvironmentVariable("KELVARDESK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(300);
        QDir().mkpath(dir);
        EXPECT_TRUE(window()->grabWindow().save(dir + "/" + name + ".png"));
    }

    QQuickItem* page = nullptr;
};

TEST_F(EnglishTest, TheChatAndSettingsSpeakEnglishOnceChosenAndChineseAgainAfter) {
    // Under the C locale the app shows its texts as written.
    page = chatPage();
    EXPECT_EQ(text("composerInput", "placeholderText"), "说点什么...");

    chooseLanguage(2); // 跟随系统 → 中文 → English
    EXPECT_EQ(text("uiLanguageBox", "displayText"), "English");
    EXPECT_EQ(text("titleText"), "Settings");
    EXPECT_EQ(text("exportDiagnosticsRow"), "Export diagnostics");
    EXPECT_EQ(text("openLogFolderRow"), "Open log folder");
    EXPECT_EQ(text("aboutRow"), "About");
    EXPECT_EQ(QSettings(AppPaths::preferencesFile(), QSettings::IniFormat).value("uiLanguage").toString(), "en");
    screenshot("settings-english");

    page = open("/index");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(text("composerInput", "placeholderText"), "Say something...");
    QQuickItem* panel = sidebarPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(driver->find("newSessionButton", panel)->property("text").toString(), "New session");
    EXPECT_EQ(driver->find("navEntry:/cron", panel)->property("text").toString(), "Scheduled jobs");
    screenshot("chat-english");

    // The choice is there at the next start, before the first window shows.
    restartApp();
    page = driver->waitFor("page:/index");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(text("composerInput", "placeholderText"), "Say something...");

    chooseLanguage(-1); // back to 中文
    EXPECT_EQ(text("titleText"), "设置");
    page = open("/index");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(text("composerInput", "placeholderText"), "说点什么...");
}

} // namespace
