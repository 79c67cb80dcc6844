#include "app/Application.h"
#include "app/Providers.h"
#include "data/repository/ServerRepository.h"
#include "platform/AppPaths.h"
#include "platform/DataProtection.h"
#include "support/KeyValueDatabase.h"
#include "support/TempDataDir.h"
#include "support/WindowDriver.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <algorithm>
#include <functional>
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
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return window->findChild<QQuickItem*>("page:/launch") != nullptr; }));

        app.providers().serverRepository().addServer(
            ServerConfig{.id = "1", .name = "本机网关", .host = "127.0.0.1", .port = 18789, .token = "t"});
        app.providers().router().go("/");
        EXPECT_EQ(app.providers().router().location(), "/index");
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return window->findChild<QQuickItem*>("page:/index") != nullptr; }));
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

QQuickWindow* shownWindow(Application& app) {
    auto* window = qobject_cast<QQuickWindow*>(app.engine().rootObjects().value(0));
    return window && QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

QString textOf(const WindowDriver& driver, const char* name) {
    QQuickItem* item = driver.find(name);
    return item ? item->property("text").toString() : QString();
}

// A database file the app cannot open: it does not exit but says what is wrong and where the file is; moving
// it aside keeps its bytes under a new name and starts the app on a new database. One application a test: an
// application's speech recognition may still be starting when it goes.
void showsTheFileAndMovesItAside(const std::function<void(const QString& file)>& write,
                                 const QString& problem) {
    TempDataDir data;
    const QString file = AppPaths::databaseFile();
    write(file);
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();

    Application app;
    ASSERT_TRUE(app.start());
    EXPECT_FALSE(app.hasProviders());
    QQuickWindow* window = shownWindow(app);
    ASSERT_NE(window, nullptr);
    WindowDriver driver(window);
    EXPECT_EQ(textOf(driver, "databaseErrorTitle"), "无法打开本地数据库");
    EXPECT_EQ(textOf(driver, "databaseErrorProblem"), problem);
    EXPECT_EQ(textOf(driver, "databaseErrorFile"), file);
    EXPECT_FALSE(textOf(driver, "databaseErrorDetail").isEmpty());

    ASSERT_TRUE(driver.click(driver.waitFor("databaseMoveAside")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.hasProviders(); }));
    QQuickWindow* main = shownWindow(app);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->title(), "Kelvar助手");
    EXPECT_EQ(app.providers().router().location(), "/launch");

    const QStringList aside =
        QDir(QFileInfo(file).path()).entryList({QFileInfo(file).fileName() + ".damaged-*"});
    ASSERT_EQ(aside.size(), 1);
    QFile moved(QFileInfo(file).dir().filePath(aside[0]));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), bytes);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.providers().notices().text().contains(moved.fileName()); }))
        << app.providers().notices().text().toStdString();
}

TEST(AppStartTest, ADamagedDatabaseIsShownAndCanBeMovedAside) {
    showsTheFileAndMovesItAside(
        [](const QString& file) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(8192, '\x5a'));
        },
        "数据库文件已损坏，无法读取。");
}

TEST(AppStartTest, ADatabaseOfANewerVersionIsShownAndCanBeMovedAside) {
    showsTheFileAndMovesItAside(
        [](const QString& file) {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
                db.setDatabaseName(file);
                ASSERT_TRUE(db.open());
                ASSERT_TRUE(QSqlQuery(db).exec("CREATE TABLE gateways (id TEXT)"));
                ASSERT_TRUE(QSqlQuery(db).exec("PRAGMA user_version = 2"));
            }
            QSqlDatabase::removeDatabase("newer");
        },
        "数据库文件里的表与本程序保存的不一致，它可能来自其他程序或其他版本。");
}

// An unreadable record and a token sealed under a lost key: the app starts with the rest and says once what
// it set aside and which gateways need their token again.
TEST(AppStartTest, SetAsideRecordsAndLockedTokensAreAnnounced) {
    TempDataDir data;
    {
        using J = nlohmann::ordered_json;
        auto protection = DataProtection::createDefault();
        writeKeyValueDatabase(
            AppPaths::databaseFile(),
            {{"1",
              J::array({"1", "gw", "10.0.0.1", 18789, protection->protectText("t").toStdString(), false, true,
                        nullptr, "token", protection->protectText("").toStdString(), J::array(), ""})},
             {"bad", J::array({"bad", 1, 2, 3})}});
    }
    QFile::remove(AppPaths::appSupportDir() + "/data-protection.key");

    Application app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(shownWindow(app), nullptr);
    EXPECT_EQ(app.providers().router().location(), "/index");
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.providers().notices().shown(); }));
    EXPECT_EQ(app.providers().notices().kind(), Notices::Warning);
    EXPECT_EQ(app.providers().notices().text(),
              "1 条无法读取的网关记录已移出列表，保存在数据库的隔离表中，未删除\n"
              "1 个网关保存的令牌或密码无法读取，请在网关管理中重新输入");
}

// The program as a user starts it, drawing in software, until its window has stood for a while: none of the
// big libraries it has no use for yet is ever mapped into it.
TEST(AppStartTest, AStartDrawingInSoftwareLoadsNoOpenGL) {
    QTemporaryDir data;
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KELVARDESK_DATA_DIR"), data.path());
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(KELVARDESK_APP_PATH),
              {QStringLiteral("--renderer=software"), QStringLiteral("--screenshot"),
               data.filePath("shown.png"), QStringLiteral("--screenshot-delay"), QStringLiteral("3000")});
    ASSERT_TRUE(app.waitForStarted());
    QFile maps(QStringLiteral("/proc/%1/maps").arg(app.processId()));
    QSet<QString> libraries;
    const QDeadlineTimer deadline(30000);
    while (app.state() == QProcess::Running && !deadline.hasExpired()) {
        if (maps.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : maps.readAll().split('\n'))
                if (const qsizetype slash = line.lastIndexOf('/'); slash >= 0)
                    libraries.insert(QString::fromUtf8(line.mid(slash + 1)));
            maps.close();
        }
        app.waitForFinished(50);
    }
    ASSERT_EQ(app.state(), QProcess::NotRunning);
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    ASSERT_TRUE(QFile::exists(data.filePath("shown.png"))) << app.readAllStandardError().toStdString();
    // Read while the window stood: Qt Quick was there.
    ASSERT_TRUE(std::any_of(libraries.cbegin(), libraries.cend(),
                            [](const QString& library) { return library.startsWith("libQt6Quick.so"); }));
    for (const QString& library : libraries)
        for (const char* unwanted :
             {"libLLVM", "_dri.so", "libGLX_mesa", "libgallium", "libgstreamer", "libQt6WebEngineCore"})
            EXPECT_FALSE(library.contains(QLatin1String(unwanted))) << library.toStdString();
}

} // namespace
