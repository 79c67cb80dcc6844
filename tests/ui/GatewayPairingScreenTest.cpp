/*
 * Checks the device pairing page. Its first test pushes the page with one request id after another
 * and reads the approval command it builds. Its second test awaits the page's result through
 * `pushForResult` and finds true after retry and an invalid value after going back. `page()` waits
 * until the newest pairing page is the router's top route and the stack has stopped moving, so
 * reads happen after each transition.
 */
#include "app/Providers.h"
#include "support/AppWindowTest.h"
#include "support/RunTask.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

class GatewayPairingScreenTest : public AppWindowTest {
protected:
    Router& router() { return app.providers().router(); }

    // Takes the last match, since pages left on the stack carry the same name. Its route index
    // must equal the router's top and the stack must not be busy, so reads come after the
    // transition.
    QQuickItem* page() {
        QQuickItem* stack = driver->find("pageStack");
        QQuickItem* found = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            const auto pages = window()->findChildren<QQuickItem*>("page:/gateway_pairing");
            found = pages.isEmpty() ? nullptr : pages.last();
            return found && found->isVisible() &&
                   found->property("routeIndex").toInt() == router().depth() - 1 &&
                   !stack->property("busy").toBool();
        });
        return shown ? found : nullptr;
    }
};

// An id made of letters, digits, '-', '.', ':' and '_' of up to 128 characters is appended.
// Anything else, including a 129-character id, a null or empty value, or a leading "--", leaves
// only the command prefix and shows the hint.
TEST_F(GatewayPairingScreenTest, ShowsTheApprovalCommandOnlyWithAPlainRequestId) {
    const struct {
        const char* name;
        QVariant requestId;
        QString command;
    } cases[] = {
        {"a uuid", "2b7e4c1a-93f0-4d1e-a5b2-6c0d8e9f1a2b",
         "openclaw devices approve 2b7e4c1a-93f0-4d1e-a5b2-6c0d8e9f1a2b"},
        {"dots, colons, underscores", "req_1.2:3", "openclaw devices approve req_1.2:3"},
        {"none from the gateway", QString(), "openclaw devices approve "},
        {"no input at all", QVariant(), "openclaw devices approve "},
        {"a command separator", "abc; rm -rf ~", "openclaw devices approve "},
        {"a command substitution", "$(reboot)", "openclaw devices approve "},
        {"a new line", "abc\nreboot", "openclaw devices approve "},
        {"an option", "--all", "openclaw devices approve "},
        {"the longest", QString(128, 'a'), "openclaw devices approve " + QString(128, 'a')},
        {"too long", QString(129, 'a'), "openclaw devices approve "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        router().push("/gateway_pairing", c.requestId);
        QQuickItem* screen = page();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(driver->find("pairingCommand", screen)->property("text").toString(), c.command);
        // A trailing space means the id was left out, and that is when the hint must be visible.
        const bool withoutId = c.command.endsWith(' ');
        EXPECT_EQ(driver->find("requestIdHint", screen)->isVisible(), withoutId);
        // Pops so that every case is pushed from the same depth.
        ASSERT_TRUE(router().pop());
    }
}

TEST_F(GatewayPairingScreenTest, CopiesTheCommandAndAnswersTrueOnlyOnRetry) {
    // Stays empty until the page answers, so "no answer yet" can be told apart from an invalid
    // (empty) answer.
    std::optional<QVariant> answer;
    // Calling `wait()` pushes the page and suspends at the co_await until the page is popped with
    // a result.
    auto wait = [&]() -> QCoro::Task<void> {
        answer = co_await router().pushForResult("/gateway_pairing", "req-7");
    };
    wait();
    QQuickItem* screen = page();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(driver->find("pairingTitle", screen)->property("text").toString(), "正在配对网关");
    // A desktop, not a phone.
    QQuickItem* hint = driver->find("pairingHint", screen);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->property("text").toString(), "请在网关上批准此设备。\n然后重试连接。");

    ASSERT_TRUE(driver->click(driver->find("copyCommandButton", screen)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "openclaw devices approve req-7");
    EXPECT_TRUE(app.providers().notices().toastShown());
    EXPECT_EQ(app.providers().notices().toastText(), "授权命令已复制");
    // Copying the command does not close the page or answer.
    EXPECT_FALSE(answer);

    ASSERT_TRUE(driver->click(driver->find("retryPairingButton", screen)));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, QVariant(true));

    // Going back answers nothing.
    answer.reset();
    wait();
    screen = page();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(driver->click(driver->find("backButton", screen)));
    ASSERT_TRUE(answer);
    // Back resolves the await with an invalid QVariant, not false.
    EXPECT_FALSE(answer->isValid());
}

} // namespace
