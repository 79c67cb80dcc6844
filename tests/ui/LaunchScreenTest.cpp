/*
 * Checks the launch page the window opens on: its greeting title, a 92 by 92 icon, and a continue
 * button whose click moves the router to the gateway connection route.
 */
#include "app/Providers.h"
#include "support/AppWindowTest.h"
#include "ui/view_model/Router.h"

#include <QTest>

namespace {

using LaunchScreenTest = AppWindowTest;

TEST_F(LaunchScreenTest, GreetsAndLeadsToTheGatewayConnection) {
    QQuickItem* page = driver->waitFor("page:/launch");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(driver->find("launchTitle", page)->property("text").toString(), "欢迎使用 KelvarDesk");
    QQuickItem* icon = driver->find("launchIcon", page);
    EXPECT_DOUBLE_EQ(icon->width(), 92);
    EXPECT_DOUBLE_EQ(icon->height(), 92);

    QQuickItem* next = driver->find("launchContinue", page);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->property("text").toString(), "继续");
    ASSERT_TRUE(driver->click(next));
    EXPECT_EQ(app.providers().router().location(), "/conn_gateway");
}

} // namespace
