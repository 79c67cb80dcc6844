/*
 * End-to-end tests of the server editor, driven by typing into the app's real window while it
 * talks to the harness's live gateway. Each test fills the editor field by field, clicks connect,
 * and checks both what the window shows and what the server repository saved. page() polls until
 * the router has settled on a route and the page stack is idle, so every step after a navigation
 * waits on it first. One test gets a rejected token and then saves with the right one. The other
 * goes through device pairing, approving the request with the harness before the retry.
 */
#include "app/Providers.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/AppWindowTest.h"
#include "support/E2eGateway.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"

#include <QTest>
#include <cstdio>

namespace {

// The editor in the app's window, filled in by typing as a user does, against the real gateway.
class ServerEditorEndToEnd : public AppWindowTest {
protected:
    void SetUp() override {
        // Checked before the window starts, so a missing harness run fails with the reason load()
        // recorded instead of with later timeouts.
        ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString();
        AppWindowTest::SetUp();
    }

    Router& router() { return app.providers().router(); }
    ServerRepository& servers() { return app.providers().serverRepository(); }
    GatewayRepository& repository() { return app.providers().gatewayRepository(); }

    // Polls for up to 60 seconds and returns null on timeout. All of these must hold at once: a
    // matching item exists and is visible, the router's location equals path, and the page stack
    // is not busy. When several items match, the last one found is used.
    QQuickItem* page(const QString& path) {
        QQuickItem* stack = driver->find("pageStack");
        QQuickItem* found = nullptr;
        // The real gateway may take a while to answer the handshake that leads there.
        const bool shown = QTest::qWaitFor(
            [&] {
                const auto pages = window()->findChildren<QQuickItem*>("page:" + path);
                found = pages.isEmpty() ? nullptr : pages.last();
                return found && found->isVisible() && router().location() == path &&
                       !stack->property("busy").toBool();
            },
            60000);
        return shown ? found : nullptr;
    }

    void type(QQuickItem* editor, const QString& field, const QString& text) {
        // Field names are given without the "Input" suffix. A field that is missing or cannot be
        // typed into records a fatal failure and returns from this helper only.
        ASSERT_TRUE(driver->typeInto(driver->find(field + "Input", editor), text));
    }

    // Opens the editor for a new gateway and fills it in for the harness's gateway with that token.
    QQuickItem* fillEditor(const QString& token) {
        // The push comes first because page() succeeds only once the router's location matches the
        // route.
        router().push("/server_edit");
        QQuickItem* editor = page("/server_edit");
        if (!editor)
            return nullptr;
        type(editor, "nameField", "e2e gateway");
        type(editor, "hostField", gateway.url().host());
        type(editor, "portField", QString::number(gateway.url().port()));
        driver->click(driver->find("tokenModeButton", editor));
        type(editor, "tokenField", token);
        return editor;
    }

    QString textOf(const QString& objectName, QQuickItem* within) {
        QQuickItem* item = driver->find(objectName, within);
        // A missing item gives "<missing>" rather than an empty string, so a failed comparison
        // shows the item was absent, not blank.
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }

    // The shared ending of both tests: the router returns to /index, exactly one server is saved
    // with the typed name and token mode, it is the selected one, and the repository connects
    // within 30 seconds. The ASSERTs here leave only this helper.
    void expectSavedSelectedAndConnected() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return router().location() == "/index"; }, 60000));
        ASSERT_EQ(servers().count(), 1);
        const ServerConfig saved = servers().servers()[0];
        EXPECT_EQ(saved.name, "e2e gateway");
        EXPECT_EQ(saved.authMode, "token");
        EXPECT_EQ(servers().selectedServerId(), saved.id);
        // The hello granted the operator scopes, and the record keeps them.
        EXPECT_FALSE(saved.operatorScopes.isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return repository().connected(); }, 30000));
    }

    // Constructed with the fixture, which reads the harness's env file; SetUp stops the test when
    // that file was not usable.
    E2eGateway gateway;
};

using ServerEditorTest = ServerEditorEndToEnd;
using ServerEditorApprovalTest = ServerEditorEndToEnd;

// The first connect uses a token the gateway rejects. The banner must carry the gateway's own
// reason, must not echo the typed token, and nothing may be saved. Typing the real token then
// takes the ordinary save path.
TEST_F(ServerEditorTest, AWrongTokenShowsTheGatewaysMessageThenTheRightOneSavesAndConnects) {
    QQuickItem* editor = fillEditor(QStringLiteral("not-the-e2e-token"));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(driver->click(driver->find("connectButton", editor)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver->find("outcomeBanner", editor)->isVisible(); }, 60000));
    EXPECT_EQ(textOf("outcomeTitle", editor), "连接失败");
    EXPECT_EQ(textOf("outcomeErrorText", editor), "访问令牌不正确：网关拒绝了这个令牌，请检查后重试");
    const QString message = textOf("outcomeErrorDetail", editor);
    std::printf("[wrong token] shown: %s\n", message.toUtf8().constData());
    EXPECT_TRUE(message.contains("token mismatch")) << message.toStdString();
    EXPECT_FALSE(message.contains("not-the-e2e-token"));
    EXPECT_EQ(servers().count(), 0);

    type(editor, "tokenField", gateway.token());
    ASSERT_TRUE(driver->click(driver->find("connectButton", editor)));
    expectSavedSelectedAndConnected();
    EXPECT_EQ(app.providers().notices().text(), "网关已添加");
}

// Even with the right token, this new device still needs pairing, so connect leads to the pairing
// page instead of a save.
TEST_F(ServerEditorApprovalTest, ThePairingScreenShowsTheRealRequestAndRetryConnectsOnceApproved) {
    QQuickItem* editor = fillEditor(gateway.token());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(driver->click(driver->find("connectButton", editor)));

    QQuickItem* pairing = page("/gateway_pairing");
    ASSERT_NE(pairing, nullptr) << textOf("outcomeErrorText", editor).toStdString();
    // The request id is the router's extra for its top entry (index depth - 1), the pairing route
    // that was just pushed.
    const QString requestId = router().extraAt(router().depth() - 1).toString();
    std::printf("[approval] request id: %s\n", requestId.toUtf8().constData());
    ASSERT_FALSE(requestId.isEmpty());
    EXPECT_EQ(textOf("pairingCommand", pairing), "openclaw devices approve " + requestId);
    EXPECT_FALSE(driver->find("requestIdHint", pairing)->isVisible());
    EXPECT_EQ(servers().count(), 0);

    // Approval is done through the harness, outside the app; only after it may retry lead to the
    // save.
    ASSERT_TRUE(gateway.approve(requestId));
    ASSERT_TRUE(driver->click(driver->find("retryPairingButton", pairing)));
    expectSavedSelectedAndConnected();
}

} // namespace
