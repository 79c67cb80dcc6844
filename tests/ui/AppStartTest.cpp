#include "app/Application.h"
#include "app/Providers.h"
#include "app/Router.h"
#include "data/repository/ServerRepository.h"
#include "data/service/StorageService.h"
#include "support/TempDataDir.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The app reads its database from the data folder; one process holds one database, so the start location is
// checked for both cases in one run: first empty, then after a gateway was saved and the app started again.
TEST(AppStartTest, StartLocationFollowsSavedGateways) {
    TempDataDir data;
    {
        Application app;
        ASSERT_TRUE(app.start());
        auto* window = qobject_cast<QQuickWindow*>(app.engine().rootObjects().value(0));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->title(), "Kelvar助手");
        EXPECT_EQ(app.providers().router().location(), "/launch");
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->findChild<QQuickItem*>("page:/launch") != nullptr; }));

        app.providers().serverRepository().addServer(
            ServerConfig{.id = "1", .name = "本机网关", .host = "127.0.0.1", .port = 18789, .token = "t"});
        app.providers().router().go("/");
        EXPECT_EQ(app.providers().router().location(), "/index");
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->findChild<QQuickItem*>("page:/index") != nullptr; }));
    }
    Application again;
    ASSERT_TRUE(again.start());
    EXPECT_EQ(again.providers().router().location(), "/index");
}

TEST(AppStartTest, PushAndPopCarryQueryInputs) {
    TempDataDir data;
    Application app;
    ASSERT_TRUE(app.start());
    Router& router = app.providers().router();
    router.push("/webview");
    EXPECT_EQ(router.queryAt(1).value("title").toString(), "");
    router.push("/webview?title=%E6%8C%87%E5%8D%97&assetPath=assets/docs/docs/about.html");
    EXPECT_EQ(router.queryAt(2).value("title").toString(), "指南");
    EXPECT_EQ(router.queryAt(2).value("assetPath").toString(), "assets/docs/docs/about.html");
    EXPECT_EQ(router.depth(), 3);
    EXPECT_TRUE(router.pop());
    EXPECT_TRUE(router.pop());
    EXPECT_FALSE(router.pop());
    EXPECT_EQ(router.location(), "/launch");
}

} // namespace
