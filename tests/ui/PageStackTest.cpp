#include "app/Providers.h"
#include "data/repository/ServerRepository.h"
#include "support/AppWindowTest.h"
#include "ui/view_model/Router.h"

#include <QPointer>
#include <QTest>
#include <functional>

namespace {

// One change of the router's stack: the stack built first, the change, and the pages the window must then
// show, bottom first ("shell" for the main shell that draws every shell route).
struct StackChange {
    const char* name;
    std::function<void(Router&)> before;
    std::function<void(Router&)> change;
    QStringList shown;
    bool shellStays = false; // the shell at the bottom is the very one that stood before
};

// Names the case in test listings, instead of gtest's dump of the struct's bytes (which would change every build).
void PrintTo(const StackChange& change, std::ostream* out) {
    *out << change.name;
}

void pushAll(Router& router, const QStringList& paths) {
    for (const QString& path : paths)
        router.push(path);
}

const StackChange kChanges[] = {
    {"go1To1",
     [](Router& r) { r.go("/launch"); },
     [](Router& r) { r.go("/conn_gateway"); },
     {"/conn_gateway"}},
    {"go1To1SamePathIsANewPage",
     [](Router& r) { r.go("/conn_gateway"); },
     [](Router& r) { r.go("/conn_gateway"); },
     {"/conn_gateway"}},
    {"go2To1IntoTheShell",
     [](Router& r) {
         r.go("/conn_gateway");
         r.push("/server_edit");
     },
     [](Router& r) { r.go("/index"); },
     {"shell"}},
    {"go3To1",
     [](Router& r) {
         r.go("/conn_gateway");
         pushAll(r, {"/server_edit", "/gateway_pairing"});
     },
     [](Router& r) { r.go("/launch"); },
     {"/launch"}},
    {"push1To2",
     [](Router& r) { r.go("/conn_gateway"); },
     [](Router& r) { r.push("/server_edit"); },
     {"/conn_gateway", "/server_edit"}},
    {"push2To3",
     [](Router& r) {
         r.go("/conn_gateway");
         r.push("/server_edit");
     },
     [](Router& r) { r.push("/gateway_pairing"); },
     {"/conn_gateway", "/server_edit", "/gateway_pairing"}},
    {"twoPushesAtOnce1To3",
     [](Router& r) { r.go("/launch"); },
     [](Router& r) {
         pushAll(r, {"/help", "/webview"});
     },
     {"/launch", "/help", "/webview"}},
    {"pop3To2",
     [](Router& r) {
         r.go("/conn_gateway");
         pushAll(r, {"/server_edit", "/gateway_pairing"});
     },
     [](Router& r) { r.pop(true); },
     {"/conn_gateway", "/server_edit"}},
    {"popToRootByGo",
     [](Router& r) {
         r.go("/index");
         pushAll(r, {"/server_edit", "/gateway_pairing"});
     },
     [](Router& r) { r.go("/"); },
     {"shell"},
     true},
    {"goBetweenShellRoutesKeepsTheShell",
     [](Router& r) { r.go("/index"); },
     [](Router& r) { r.go("/server_list"); },
     {"shell"},
     true},
    {"goOverAPageInTheShellKeepsTheShell",
     [](Router& r) {
         r.go("/server_list");
         r.push("/server_edit");
     },
     [](Router& r) { r.go("/index"); },
     {"shell"},
     true},
    {"goFromTheShellOut",
     [](Router& r) {
         r.go("/index");
         r.push("/help");
     },
     [](Router& r) { r.go("/conn_gateway"); },
     {"/conn_gateway"}},
    {"popThenPushAtOnce",
     [](Router& r) {
         r.go("/conn_gateway");
         r.push("/help");
     },
     [](Router& r) {
         r.pop();
         r.push("/server_edit");
     },
     {"/conn_gateway", "/server_edit"}},
};

// The router's stack as the window's page stack shows it, after each kind of change, whatever the depth
// before and after.
class PageStackTest : public AppWindowTest, public ::testing::WithParamInterface<StackChange> {
protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        // A saved gateway makes "/" the shell; nothing listens on its port.
        app.providers().serverRepository().addServer(
            ServerConfig{.id = "1", .name = "gw", .host = "127.0.0.1", .port = 1, .token = "t"});
        stack = driver->find("pageStack");
        ASSERT_NE(stack, nullptr);
    }

    QQuickItem* pageAt(int index) const {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(stack, "get", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
        return item;
    }

    // The pages of the window's stack, bottom first, once its transitions have ended.
    QStringList shownPages() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !stack->property("busy").toBool(); }));
        QStringList shown;
        for (int i = 0; i < stack->property("depth").toInt(); ++i) {
            QQuickItem* page = pageAt(i);
            const QString name = page ? page->objectName() : QStringLiteral("<not loaded>");
            shown << (name == "mainShell" ? QStringLiteral("shell")
                                          : name.mid(QStringLiteral("page:").size()));
        }
        return shown;
    }

    QQuickItem* stack = nullptr;
};

TEST_P(PageStackTest, TheWindowShowsExactlyTheRoutersStack) {
    const StackChange& c = GetParam();
    Router& router = app.providers().router();
    c.before(router);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stack->property("busy").toBool(); }));
    const QPointer<QQuickItem> bottomBefore = pageAt(0);
    const QPointer<QQuickItem> topBefore = pageAt(stack->property("depth").toInt() - 1);

    c.change(router);

    EXPECT_EQ(shownPages(), c.shown);
    EXPECT_EQ(stack->property("depth").toInt(), router.depth());
    QQuickItem* top = pageAt(router.depth() - 1);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isVisible());
    EXPECT_EQ(stack->property("currentItem").value<QQuickItem*>(), top);
    if (c.shellStays)
        EXPECT_EQ(pageAt(0), bottomBefore.data());
    else
        // A page the change replaced is never shown again in its place.
        EXPECT_NE(top, topBefore.data());
    if (router.inShellAt(0)) {
        QQuickItem* content = driver->find("shellContent", pageAt(0));
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->property("path").toString(), router.pathAt(0));
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, PageStackTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
