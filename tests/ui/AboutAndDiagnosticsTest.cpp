#include "app/Providers.h"
#include "platform/AppPaths.h"
#include "support/AppWindowTest.h"
#include "support/GatewayShellTest.h"
#include "ui/view_model/Router.h"
#include "util/AppVersion.h"

#include <QFile>
#include <QQuickItemGrabResult>
#include <QTest>

namespace {

// The app on screen after a run that did not end cleanly: the marker that run left is there at start.
class AfterUncleanEndTest : public AppWindowTest {
protected:
    void SetUp() override {
        QFile marker(AppPaths::runMarkerFile());
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        AppWindowTest::SetUp();
    }
    bool offerShown() {
        QQuickItem* offer = driver->find("crashReportText");
        return offer && offer->isVisible();
    }
};

// The export is offered at the start after the unclean end, and only then: the next start, after a clean one,
// does not offer it again.
TEST_F(AfterUncleanEndTest, OffersTheDiagnosticsExportOnce) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return offerShown(); }, 3000));
    driver->click(driver->find("crashReportLater"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !offerShown(); }, 3000));

    restartApp();
    QTest::qWait(300);
    EXPECT_FALSE(offerShown());
}

// Connected to a scripted gateway that calls itself version "test".
class AboutScreenTest : public GatewayShellTest {};

// The page tells the version the project sets, the build's commit, the protocol and the connected gateway's
// version; a licence opens with its text.
TEST_F(AboutScreenTest, ShowsTheBuildAndOpensALicence) {
    app.providers().router().go("/setting");
    ASSERT_NE(driver->waitFor("page:/setting"), nullptr);
    QQuickItem* aboutRow = driver->find("aboutRow");
    ASSERT_NE(aboutRow, nullptr);
    EXPECT_EQ(aboutRow->property("text").toString(), "关于");
    app.providers().router().push("/about"); // what the row does; it may be below the fold
    QQuickItem* page = driver->waitFor("page:/about");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(driver->find("versionText", page)->property("text").toString(), KELVARDESK_VERSION);
    EXPECT_FALSE(driver->find("commitText", page)->property("text").toString().isEmpty());
    EXPECT_EQ(driver->find("protocolText", page)->property("text").toString(), "4");
    EXPECT_EQ(driver->find("gatewayVersionText", page)->property("text").toString(), "test");
    // The page has slid in once it stands at the window's left edge.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mapToScene({0, 0}).x() == 0; }, 3000));
    const QString shot = qEnvironmentVariable("KELVARDESK_ABOUT_SCREENSHOT");
    if (!shot.isEmpty())
        window()->grabWindow().save(shot);

    driver->click(driver->find("licenceRow:0", page));
    QQuickItem* text = driver->waitFor("licenceText");
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->isVisible(); }, 3000));
    EXPECT_TRUE(text->property("text").toString().contains("GNU LESSER GENERAL PUBLIC LICENSE"));
}

} // namespace
