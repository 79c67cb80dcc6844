/*
 * Exercises the server list page. It covers what each card shows, opening a card in the editor, a
 * token that can no longer be unsealed, drag reordering that persists, and deleting through the
 * menu and confirmation dialog. Servers are added through ServerRepository before openList routes
 * to /server_list and waits for the page. Cards are found by index, and delete goes through
 * chooseDelete, then confirm or the cancel button, then dialogGone. The delete tests also check
 * the gateway connection and the notice banner around the removal.
 */
#include "app/Providers.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "data/service/StorageService.h"
#include "platform/AppPaths.h"
#include "platform/DataProtection.h"
#include "support/AppWindowTest.h"
#include "support/FakeGateway.h"
#include "support/RunTask.h"
#include "ui/view_model/ConnViewModel.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"

#include <QTest>

namespace {

ServerConfig server(const QString& id, const QString& name, quint16 port = 18789) {
    return ServerConfig{.id = id, .name = name, .host = "127.0.0.1", .port = port, .token = "tok-" + id};
}

// Ids in list order, so a comparison checks the order as well as the content.
QStringList ids(const QList<ServerConfig>& list) {
    QStringList out;
    for (const ServerConfig& s : list)
        out << s.id;
    return out;
}

class ServerListScreenTest : public AppWindowTest {
protected:
    ServerRepository& servers() { return app.providers().serverRepository(); }
    GatewayRepository& gateway() { return app.providers().gatewayRepository(); }
    Router& router() { return app.providers().router(); }
    Notices& notices() { return app.providers().notices(); }

    QQuickItem* openList() {
        // Uses go rather than push, so the list is reached as a top-level location.
        router().go("/server_list");
        return page("/server_list");
    }

    // The page of that location once it is on screen and no transition runs.
    QQuickItem* page(const QString& path) {
        // Unlike the editor test's helper, this takes the first match of the page name.
        QQuickItem* stack = driver->find("pageStack");
        QQuickItem* found = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            found = driver->find("page:" + path);
            return found && found->isVisible() && router().location() == path &&
                   !stack->property("busy").toBool();
        });
        return shown ? found : nullptr;
    }

    QQuickItem* card(QQuickItem* list, int index) {
        // Waits for the card of that index inside the list.
        return driver->waitFor("serverCard:" + QString::number(index), list);
    }

    QString textOf(const QString& objectName, QQuickItem* within) {
        QQuickItem* item = driver->find(objectName, within);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }

    // Right click, as a desktop user would instead of a long press, then the menu's only entry.
    void chooseDelete(QQuickItem* card) {
        // Clicks at the card's centre, mapped to scene coordinates, because the mouse event is
        // sent to the window.
        const QPointF at = card->mapToScene(QPointF(card->width() / 2, card->height() / 2));
        QTest::mouseClick(window(), Qt::RightButton, Qt::NoModifier, at.toPoint());
        ASSERT_TRUE(driver->click(driver->waitFor("serverMenuDelete")));
    }

    // The confirmation is a pop-up, not an item: found among the objects, drawn in the window's overlay.
    QObject* confirmDialog() { return window()->findChild<QObject*>("serverDeleteDialog"); }
    // opened is true only once the dialog is fully open, so a click can reach its buttons.
    bool dialogOpen() {
        QObject* dialog = confirmDialog();
        return dialog && dialog->property("opened").toBool();
    }
    // Gone, its closing transition included (till then it still holds the mouse).
    bool dialogGone() {
        QObject* dialog = confirmDialog();
        return !dialog || !dialog->property("visible").toBool();
    }
    void confirm() {
        // The confirm button is clicked only once the dialog is open.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogOpen(); }));
        ASSERT_TRUE(driver->click(driver->find("serverDeleteConfirm")));
    }
};

// Three cards show initial, name, address, a default mark, a lock for TLS and the time since the
// last connection; tapping one opens the editor with that server.
TEST_F(ServerListScreenTest, EachCardShowsItsServer) {
    servers().addServer(server("a", "home"));
    ServerConfig secure =
        server("b", "👩‍💻 desk").copyWith({.host = "gw.example.com", .port = 443, .useTLS = true});
    const QDateTime eightDaysAgo = QDateTime::currentDateTime().addDays(-8);
    secure = secure.copyWith({.lastConnected = eightDaysAgo});
    servers().addServer(secure);
    servers().addServer(
        server("c", "").copyWith({.lastConnected = QDateTime::currentDateTime().addSecs(-150)}));
    // Selecting the first server makes it the default.
    servers().selectServer(servers().servers()[0]); // "home" is the default

    QQuickItem* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(textOf("serverCount", list), "共 3 个网关");

    // The expected values per card. The initial is an uppercased first letter or a whole emoji
    // cluster. The age shows month/day for 8 days ago and "2 minutes" for 150 s ago, and is hidden
    // when there was no connection. The closed lock follows useTLS.
    const struct {
        QString letter, name, address, age;
        bool isDefault, locked;
    } expected[] = {
        {"H", "home", "127.0.0.1:18789", "", true, false},
        {"👩‍💻", "👩‍💻 desk", "gw.example.com:443",
         QString::number(eightDaysAgo.date().month()) + "/" + QString::number(eightDaysAgo.date().day()),
         false, true},
        {"S", "", "127.0.0.1:18789", "2分钟前", false, false},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QQuickItem* c = card(list, i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(textOf("serverAvatarLetter", c), expected[i].letter);
        EXPECT_EQ(textOf("serverName", c), expected[i].name);
        EXPECT_EQ(textOf("serverAddress", c), expected[i].address);
        EXPECT_EQ(driver->find("serverDefaultMark", c)->isVisible(), expected[i].isDefault);
        // Only one lock item is looked for, the one that matches the server.
        EXPECT_NE(driver->find(expected[i].locked ? "serverLockClosed" : "serverLockOpen", c), nullptr);
        QQuickItem* age = driver->find("serverAge", c);
        EXPECT_EQ(age->isVisible(), !expected[i].age.isEmpty());
        if (!expected[i].age.isEmpty()) {
            EXPECT_EQ(age->property("text").toString(), expected[i].age);
        }
    }

    // A tap opens the editor with that server.
    ASSERT_TRUE(driver->click(card(list, 1)));
    // The editor receives the tapped server as the extra of the top router entry.
    QQuickItem* editor = page("/server_edit");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(router().extraAt(router().depth() - 1).value<ServerConfig>(), servers().servers()[1]);
    EXPECT_EQ(textOf("hostFieldInput", editor), "gw.example.com");
}

// A gateway whose saved token no longer opens (its key is gone) says so on its card, and the editor shows the
// token's field empty and asking for it, never the stored text.
TEST_F(ServerListScreenTest, AGatewayWhoseTokenNoLongerOpensAsksForItAgain) {
    // No plain token and a sealed value that cannot be opened: the list and editor must show this
    // as unreadable, not as a token.
    ServerConfig locked = server("a", "locked").copyWith({.token = QString()});
    locked.sealedToken = "kdp1:sealed-under-a-lost-key";
    servers().addServer(locked);
    servers().addServer(server("b", "fine"));

    QQuickItem* list = openList();
    ASSERT_NE(list, nullptr);
    QQuickItem* notice = driver->find("serverSecretNotice", card(list, 0));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->property("text").toString(), "保存的令牌无法读取，请重新输入");
    // The notice is only on the card whose token cannot be read.
    EXPECT_FALSE(driver->find("serverSecretNotice", card(list, 1))->isVisible());

    ASSERT_TRUE(driver->click(card(list, 0)));
    QQuickItem* editor = page("/server_edit");
    ASSERT_NE(editor, nullptr);
    // The editor leaves the token field empty and shows the unreadable-token message as its error.
    EXPECT_EQ(textOf("tokenFieldInput", editor), "");
    EXPECT_EQ(textOf("tokenFieldError", editor), "保存的令牌无法读取，请重新输入");
}

// Dragging the first card onto the lower part of the last moves it to the end, and the order
// survives a reopened store.
TEST_F(ServerListScreenTest, DraggingTheFirstCardBelowTheLastMovesItToTheEndForGood) {
    for (const char* id : {"a", "b", "c"})
        servers().addServer(server(id, QString("gw ") + id));
    QQuickItem* list = openList();
    ASSERT_NE(list, nullptr);
    QQuickItem* first = card(list, 0);
    QQuickItem* last = card(list, 2);
    ASSERT_TRUE(first && last);

    // The drag starts at the first card's centre and ends 90% down the last card, below its
    // middle, so the drop lands after it.
    const QPoint from = first->mapToScene(QPointF(first->width() / 2, first->height() / 2)).toPoint();
    const QPoint to = last->mapToScene(QPointF(last->width() / 2, last->height() * 0.9)).toPoint();
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 12; ++step)
        QTest::mouseMove(window(), from + (to - from) * step / 12, 10);
    // Checked before release: the dragged card is marked lifted while moving.
    EXPECT_TRUE(first->property("lifted").toBool()); // it floats while it moves
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, to);

    // The repository order is updated at release.
    EXPECT_EQ(ids(servers().servers()), (QStringList{"b", "c", "a"}));
    // The drag must not also count as a tap that opens the editor.
    EXPECT_EQ(router().location(), "/server_list"); // a drag is not a tap
    // The view catches up with the new order asynchronously, so card 2 is awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textOf("serverName", card(list, 2)) == "gw a"; }));

    // What a restart reads back.
    auto protection = DataProtection::createDefault();
    // A separate store, opened on the same database file with the default data protection, sees
    // the new order.
    StorageService reopened(AppPaths::databaseFile(), *protection);
    reopened.init();
    EXPECT_EQ(ids(reopened.getServers()), (QStringList{"b", "c", "a"}));
}

// Deleting an unselected server keeps the connection. Deleting the selected one disconnects first,
// selects another and still shows the deleted notice; cancelling changes nothing.
TEST_F(ServerListScreenTest, DeletingTheSelectedServerDisconnectsFirstAndAnotherLeavesTheConnection) {
    FakeGateway fake;
    servers().addServer(server("a", "alpha", fake.port()));
    servers().addServer(server("b", "beta", fake.port()));
    servers().addServer(server("c", "gamma", fake.port()));
    servers().selectServer(servers().servers()[0]);
    // Connects to the fake through the view model so the tests start connected.
    runTask(app.providers().connViewModel().connectAsync());
    ASSERT_TRUE(gateway().connected());

    // Whether the app was still connected at the moment the server left the list.
    std::optional<bool> connectedWhenRemoved;
    // Records the connected state the first time a change arrives in which "a" is gone, i.e. at
    // the moment of removal.
    QObject::connect(&servers(), &ServerRepository::changed, [&] {
        if (!connectedWhenRemoved && !ids(servers().servers()).contains("a"))
            connectedWhenRemoved = gateway().connected();
    });

    QQuickItem* list = openList();
    ASSERT_NE(list, nullptr);

    // Another server: the dialog names it, the connection stays.
    chooseDelete(card(list, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogOpen(); }));
    EXPECT_EQ(confirmDialog()->property("title").toString(), "确认删除");
    // The dialog text names the server, here beta at index 1; nullptr searches the whole window,
    // since the dialog is not inside the page.
    EXPECT_EQ(textOf("serverDeleteText", nullptr), "确认删除 beta 吗？");
    confirm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogGone(); }));
    EXPECT_EQ(ids(servers().servers()), (QStringList{"a", "c"}));
    EXPECT_TRUE(gateway().connected());
    EXPECT_EQ(notices().text(), "网关已删除");

    // "取消" keeps everything.
    chooseDelete(card(list, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogOpen(); }));
    ASSERT_TRUE(driver->click(driver->find("serverDeleteCancel")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogGone(); }));
    // Cancel leaves both remaining servers.
    EXPECT_EQ(servers().count(), 2);

    // The selected one: disconnected before it goes. Selecting another rebuilds the main window, and the
    // banner still comes.
    notices().dismiss(notices().serial());
    // The earlier notice was dismissed first, so the check below can only pass if a new banner is
    // shown.
    chooseDelete(card(list, 0));
    confirm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return servers().count() == 1; }));
    ASSERT_TRUE(connectedWhenRemoved.has_value());
    // The connection was already closed when "a" left the list.
    EXPECT_FALSE(*connectedWhenRemoved);
    EXPECT_FALSE(gateway().connected());
    // c is the only server left and becomes the selected one.
    EXPECT_EQ(servers().selectedServerId(), "c");
    EXPECT_TRUE(notices().shown());
    EXPECT_EQ(notices().text(), "网关已删除");
}

// A long press opens the same menu. Deleting the only server goes to the launch page and shows no
// notice.
TEST_F(ServerListScreenTest, DeletingTheLastServerByLongPressLeadsToTheStartWithoutABanner) {
    servers().addServer(server("a", "alpha"));
    QQuickItem* list = openList();
    ASSERT_NE(list, nullptr);
    // Any earlier notice is cleared, so shown() below reflects only this deletion.
    notices().dismiss(notices().serial());

    QQuickItem* only = card(list, 0);
    const QPoint at = only->mapToScene(QPointF(only->width() / 2, only->height() / 2)).toPoint();
    // The button is held down until the menu appears, which is what makes it a long press.
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_NE(driver->waitFor("serverMenuDelete"), nullptr); // the long press opened the menu
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, at);
    // Releasing after the long press does not count as a tap that opens the editor.
    EXPECT_EQ(router().location(), "/server_list");
    ASSERT_TRUE(driver->click(driver->waitFor("serverMenuDelete")));
    confirm();

    // With no server left, the app routes to /launch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return router().location() == "/launch"; }));
    EXPECT_EQ(servers().count(), 0);
    // No banner is shown for deleting the last server.
    EXPECT_FALSE(notices().shown());
}

} // namespace
