/*
 * Exercises the pairing code screen and the scan screen against the fake gateway of
 * GatewayShellTest. The fixture routes device.pair.setupCode to the answer member, so each step of
 * a test can change the gateway's reply before clicking. page() waits until the last item named
 * after the route is visible and the page stack has stopped moving; textOf, noticeIs and shoot
 * read texts, await a given notice and save screenshots on request. The scan tests feed pairing
 * codes through the clipboard, as an image or as text, on a machine where the screen reports no
 * camera.
 */
#include "app/Providers.h"
#include "data/repository/ServerRepository.h"
#include "support/GatewayShellTest.h"
#include "support/QrPng.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"

#include <QAccessible>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QTest>

namespace {

// The pairing QR code screen and the scan screen in the main window, against a scripted gateway.
class QrScreensTest : public GatewayShellTest {
protected:
    Router& router() { return app.providers().router(); }
    // Tests must assign it before the screen asks for a code.
    std::function<Json(const Json&)> answer;

    void SetUp() override {
        GatewayShellTest::SetUp();
        if (HasFatalFailure())
            return;
        // Captures this, so the answer assigned at the time of each request is used.
        gateway.methods["device.pair.setupCode"] = [this](const Json& r) { return answer(r); };
    }

    QQuickItem* page(const QString& path) {
        QQuickItem* stack = driver->find("pageStack");
        QQuickItem* found = nullptr;
        // Shown, and no longer moving in; nothing when it never settles.
        const bool settled = QTest::qWaitFor([&] {
            const auto pages = window()->findChildren<QQuickItem*>("page:" + path);
            // The last match is taken as the newest page of that route.
            found = pages.isEmpty() ? nullptr : pages.last();
            return found && found->isVisible() && !(stack && stack->property("busy").toBool());
        });
        return settled ? found : nullptr;
    }

    QString textOf(const QString& name, QQuickItem* within) {
        QQuickItem* item = driver->find(name, within);
        // A missing item gives a readable text, so comparisons fail instead of crashing.
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }

    bool noticeIs(const QString& text) {
        // Waits up to 5 s for a notice that is both shown and has exactly this text.
        return QTest::qWaitFor([&] { return notices().shown() && notices().text() == text; }, 5000);
    }

    // Saved for a person to look at when KELVARDESK_SHOTS_DIR names a folder.
    void shoot(const QString& name) {
        // Without the variable nothing is saved and no time is spent waiting.
        const QString dir = qEnvironmentVariable("KELVARDESK_SHOTS_DIR");
        if (dir.isEmpty())
            return;
        // A 400 ms pause lets animations settle before the grab.
        QTest::qWait(400);
        QDir().mkpath(dir);
        window()->grabWindow().save(QDir(dir).filePath(name + ".png"));
    }

    // Without an expiry the payload has no expiresAtMs field at all.
    static Json setupAnswer(std::optional<qint64> expiresAtMs) {
        Json payload{{"setupCode", "c"},
                     {"gatewayUrl", "ws://192.168.1.20:18789"},
                     {"auth", "token"},
                     {"urlSource", "publicUrl"},
                     {"qrDataUrl", toStd(qrPngDataUrl("oc-pair://example"))}};
        // Only a given expiry is written, as milliseconds since the epoch.
        if (expiresAtMs)
            payload["expiresAtMs"] = *expiresAtMs;
        return payload;
    }
};

TEST_F(QrScreensTest, CodeScreenShowsTheImageItsExpiryAndItsFailures) {
    router().go("/qr_code");
    QQuickItem* screen = page("/qr_code");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(textOf("titleText", screen), "配对设备");
    // The code card stays hidden until a code has been asked for.
    EXPECT_FALSE(driver->find("codeCard", screen)->isVisible());
    QQuickItem* limited = driver->find("accessLimited", screen);
    // The access choice is checked through its accessibility interface: its name and its
    // radio-button role.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(limited);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Name), "受限访问");
    EXPECT_EQ(access->role(), QAccessible::RadioButton);

    answer = [](const Json& r) {
        // Expiry 600000 ms ahead, ten minutes; a few seconds pass before the text is read, so it
        // shows 9 minutes and some seconds in the fifties.
        return FakeGateway::ok(r, setupAnswer(QDateTime::currentMSecsSinceEpoch() + 600'000));
    };
    ASSERT_TRUE(driver->click(limited));
    ASSERT_TRUE(driver->click(driver->find("createButton", screen)));
    QQuickItem* image = driver->find("qrImage", screen);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return image->isVisible() && image->property("status").toInt() == 1; }));
    EXPECT_TRUE(textOf("remainingText", screen).startsWith("有效期剩余 9 分 5"));
    EXPECT_EQ(textOf("createButton", screen), "刷新配对码");
    ASSERT_EQ(gateway.requests("device.pair.setupCode").size(), 1);
    // Picking limited access sends bootstrapProfile limited with the request.
    EXPECT_EQ(gateway.requests("device.pair.setupCode")[0]["params"]["bootstrapProfile"], "limited");
    shoot("qr-code-ready");

    answer = [](const Json& r) {
        // One millisecond in the past, so the code is already expired when it arrives.
        return FakeGateway::ok(r, setupAnswer(QDateTime::currentMSecsSinceEpoch() - 1));
    };
    ASSERT_TRUE(driver->click(driver->find("createButton", screen)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return textOf("codeTitle", screen) == "配对码已过期"; }));
    EXPECT_FALSE(driver->find("remainingText", screen)->isVisible());
    shoot("qr-code-expired");

    answer = [](const Json& r) {
        // The gateway's message is shown verbatim and the button goes back to its create label.
        return FakeGateway::error(r, "INVALID_REQUEST", "Gateway is only bound to loopback");
    };
    ASSERT_TRUE(driver->click(driver->find("createButton", screen)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return textOf("codeTitle", screen) == "创建失败"; }));
    EXPECT_EQ(textOf("codeText", screen), "Gateway is only bound to loopback");
    EXPECT_EQ(textOf("createButton", screen), "创建配对码");
    shoot("qr-code-error");

    // Another access level puts the screen back to the choice.
    ASSERT_TRUE(driver->click(driver->find("accessFull", screen)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !driver->find("codeCard", screen)->isVisible(); }));
}

TEST_F(QrScreensTest, ScanScreenWithoutACameraPairsFromTheClipboard) {
    // The scan screen is reached from the connection page.
    router().push("/conn_gateway");
    QQuickItem* connect = page("/conn_gateway");
    ASSERT_NE(connect, nullptr);
    // The action as a screen reader presses it.
    QAccessibleInterface* scanAction =
        QAccessible::queryAccessibleInterface(driver->find("scanButton", connect));
    ASSERT_NE(scanAction, nullptr);
    EXPECT_EQ(scanAction->text(QAccessible::Name), "扫描配对码");
    // Pressed through the accessibility action rather than by a click.
    scanAction->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QQuickItem* screen = page("/qr_scan");
    // Prints the router's location when the scan page never settles.
    ASSERT_NE(screen, nullptr) << router().location().toStdString();
    EXPECT_EQ(textOf("titleText", screen), "扫描配对码");
    EXPECT_TRUE(driver->find("noCamera", screen)->isVisible());
    EXPECT_EQ(textOf("noCameraTitle", screen), "未检测到摄像头");
    EXPECT_FALSE(driver->find("cameraView", screen)->isVisible());
    shoot("qr-scan-no-camera");

    // The hello now grants a device token, which pairing with the bootstrap token stores as the
    // server's credential.
    gateway.hello["auth"]["deviceTokens"] = Json::array({{{"role", "operator"},
                                                          {"deviceToken", "paired-token"},
                                                          {"scopes", {"operator.read"}},
                                                          {"issuedAtMs", 1797318082213}}});
    // An image holding a QR code of JSON with the gateway's URL and a bootstrap token.
    QGuiApplication::clipboard()->setImage(
        qrImage(toQString(Json{{"url", toStd(gateway.url())}, {"bootstrapToken", "boot"}}.dump())));
    ASSERT_TRUE(driver->click(driver->find("clipboardButton", screen)));
    EXPECT_TRUE(noticeIs("配对成功（受限访问）"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return router().location() == "/index"; }));
    const std::optional<ServerConfig> selected = app.providers().serverRepository().selectedServer();
    ASSERT_TRUE(selected);
    // The paired server is saved and selected, with device-token auth and the token from the
    // hello.
    EXPECT_EQ(selected->authMode, "device-token");
    EXPECT_EQ(selected->token, "paired-token");
}

// Scanned, asked to be approved on the gateway, approved there: "重试连接" goes on with the same code.
TEST_F(QrScreensTest, ScanScreenRetriesTheScannedCodeOnceApproved) {
    // A second fake gateway that refuses to connect with NOT_PAIRED and a pairing request id until
    // connectFailure is cleared.
    FakeGateway approving;
    approving.hello["auth"]["deviceTokens"] = Json::array({{{"role", "operator"},
                                                            {"deviceToken", "approved-token"},
                                                            {"scopes", {"operator.read"}},
                                                            {"issuedAtMs", 1797318082213}}});
    approving.connectFailure = Json{{"code", "NOT_PAIRED"},
                                    {"message", "pairing required"},
                                    {"details", {{"code", "PAIRING_REQUIRED"}, {"requestId", "req-7"}}}};
    router().push("/qr_scan");
    QQuickItem* screen = page("/qr_scan");
    ASSERT_NE(screen, nullptr);
    // Plain text this time rather than an image; the clipboard button takes both.
    QGuiApplication::clipboard()->setText(
        toQString(Json{{"url", toStd(approving.url())}, {"bootstrapToken", "boot"}}.dump()));
    ASSERT_TRUE(driver->click(driver->find("clipboardButton", screen)));
    // The pairing-required failure leads to the gateway pairing page.
    QQuickItem* pairing = page("/gateway_pairing");
    ASSERT_NE(pairing, nullptr);

    // Clearing the failure stands in for approval on the gateway; the retry reuses the scanned
    // code without a new scan.
    approving.connectFailure.reset();
    ASSERT_TRUE(driver->click(driver->find("retryPairingButton", pairing)));
    EXPECT_TRUE(noticeIs("配对成功（受限访问）"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return router().location() == "/index"; }));
    const std::optional<ServerConfig> selected = app.providers().serverRepository().selectedServer();
    ASSERT_TRUE(selected);
    // The token comes from the approving gateway, not from the fixture's.
    EXPECT_EQ(selected->token, "approved-token");
}

TEST_F(QrScreensTest, ScanScreenSaysACodeExpiredAndOffersToScanAgain) {
    router().push("/qr_scan");
    QQuickItem* screen = page("/qr_scan");
    ASSERT_NE(screen, nullptr);
    // Expired 60 s before now.
    const Json code{{"url", toStd(gateway.url())},
                    {"bootstrapToken", "boot"},
                    {"expiresAtMs", QDateTime::currentMSecsSinceEpoch() - 60'000}};
    QGuiApplication::clipboard()->setImage(qrImage(toQString(code.dump())));
    ASSERT_TRUE(driver->click(driver->find("clipboardButton", screen)));
    QQuickItem* expired = driver->find("expiredView", screen);
    ASSERT_NE(expired, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return expired->isVisible(); }));
    EXPECT_EQ(textOf("expiredViewTitle", screen), "配对码已过期");
    EXPECT_EQ(textOf("expiredViewText", screen), "请在网关上重新生成后再扫描。");
    // The expired view takes the place of the no-camera view.
    EXPECT_FALSE(driver->find("noCamera", screen)->isVisible());
    QQuickItem* again = driver->find("expiredViewAction", screen);
    EXPECT_EQ(again->property("text").toString(), "重新扫描");
    shoot("qr-scan-expired");

    ASSERT_TRUE(driver->click(again));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !expired->isVisible(); }));
    // Scanning again brings back the no-camera view.
    EXPECT_TRUE(driver->find("noCamera", screen)->isVisible());
}

} // namespace
