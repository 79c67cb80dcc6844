/*
 * Exercises the gateway editor page. The tests open it through the router, fill its fields, press
 * connect and check the result: field errors, the outcome banner, the pairing page, a failed save,
 * the same-address dialog and accessible names. openEditor stores the page in editor, and item,
 * text and shown all search inside it, so openEditor comes first in every test. A FakeGateway with
 * connectFailure set rejects the handshake with that error. Once it is reset, connect saves the
 * server and the router moves to /index.
 */
#include "app/Providers.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/AppWindowTest.h"
#include "support/FakeGateway.h"
#include "support/ReadOnlyFolder.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"

#include <QAccessible>
#include <QQmlContext>
#include <QQmlProperty>
#include <QTest>

namespace {

class ServerEditScreenTest : public AppWindowTest {
protected:
    Router& router() { return app.providers().router(); }
    ServerRepository& servers() { return app.providers().serverRepository(); }

    // Waits until the page of that path is visible, the router is there and pageStack is not busy,
    // i.e. no transition runs. It takes the last match in case the stack holds more than one item
    // of that name, and returns null if the wait times out.
    QQuickItem* page(const QString& path) {
        QQuickItem* stack = driver->find("pageStack");
        QQuickItem* found = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            const auto pages = window()->findChildren<QQuickItem*>("page:" + path);
            found = pages.isEmpty() ? nullptr : pages.last();
            return found && found->isVisible() && router().location() == path &&
                   !stack->property("busy").toBool();
        });
        return shown ? found : nullptr;
    }

    QQuickItem* openEditor() {
        // Pushes the editor on top of the current stack, as opening it from the app would.
        router().push("/server_edit");
        editor = page("/server_edit");
        return editor;
    }

    // Scoped to the editor page, so it depends on openEditor having set editor.
    QQuickItem* item(const QString& objectName) { return driver->find(objectName, editor); }
    QString text(const QString& objectName) {
        QQuickItem* found = item(objectName);
        // A missing item yields "<missing>", so a failed comparison shows the item was absent
        // rather than empty.
        return found ? found->property("text").toString() : QStringLiteral("<missing>");
    }
    bool shown(const QString& objectName) {
        QQuickItem* found = item(objectName);
        return found && found->isVisible();
    }

    // An item anywhere in the window, such as in a dialog over the page.
    bool onScreen(const QString& objectName) {
        // No parent is given, so the whole window is searched, dialogs included.
        QQuickItem* found = driver->find(objectName);
        return found && found->isVisible();
    }

    void type(const QString& field, const QString& text) {
        // Each field's input item is named after the field plus "Input", e.g. portField becomes
        // portFieldInput.
        ASSERT_TRUE(driver->typeInto(item(field + "Input"), text));
    }

    // The port comes from the fake gateway so connect reaches it. Token mode is chosen before
    // typing, because the token field is hidden in password mode.
    void fillFor(const FakeGateway& gateway, const QString& token) {
        type("nameField", "fake gateway");
        type("hostField", "127.0.0.1");
        type("portField", QString::number(gateway.port()));
        ASSERT_TRUE(driver->click(item("tokenModeButton")));
        type("tokenField", token);
    }

    // Null until openEditor finds the page.
    QQuickItem* editor = nullptr;
};

// A new form defaults to port 18789 and password mode. Connecting with no password and port 65536,
// one above the largest 16-bit port, shows field errors and no outcome banner.
TEST_F(ServerEditScreenTest, ANewServerStartsInPasswordModeAndNeedsAPassword) {
    ASSERT_NE(openEditor(), nullptr);
    EXPECT_EQ(driver->find("titleText", editor)->property("text").toString(), "配置网关");
    EXPECT_EQ(text("portFieldInput"), "18789");
    EXPECT_TRUE(item("passwordModeButton")->property("checked").toBool());
    EXPECT_TRUE(shown("passwordField"));
    EXPECT_FALSE(shown("tokenField"));
    EXPECT_EQ(text("authHelp"), "使用密码连接到网关");

    type("nameField", "gw");
    type("hostField", "10.0.0.2");
    type("portField", "65536");
    ASSERT_TRUE(driver->click(item("connectButton")));
    // The password was never typed, so its field reports it as required.
    EXPECT_EQ(text("passwordFieldError"), "请输入密码");
    EXPECT_EQ(text("portFieldError"), "无效端口");
    // The name was filled, so it raises no error.
    EXPECT_FALSE(shown("nameFieldError"));
    // Invalid input stops before any connect attempt, so no outcome is shown.
    EXPECT_FALSE(shown("outcomeBanner"));

    // Fixing a field takes its message away.
    type("portField", "443");
    // The message goes as soon as the field holds a valid value, without another connect click.
    EXPECT_FALSE(shown("portFieldError"));
}

// The eye button toggles the token field between masked and plain text, and a change of auth mode
// masks it again.
TEST_F(ServerEditScreenTest, TheEyeRevealsTheTokenUntilTheModeChanges) {
    ASSERT_NE(openEditor(), nullptr);
    ASSERT_TRUE(driver->click(item("tokenModeButton")));
    ASSERT_TRUE(shown("tokenField"));
    EXPECT_EQ(text("authHelp"), "使用长效 Token 连接到网关");
    QQuickItem* input = item("tokenFieldInput");
    QQuickItem* eye = item("tokenEyeButton");
    EXPECT_EQ(input->property("echoMode").toInt(), 2); // TextInput.Password
    // ToolTip.text is an attached property, so it is read through QQmlProperty with the item's QML
    // context rather than with property().
    EXPECT_EQ(QQmlProperty::read(eye, "ToolTip.text", qmlContext(eye)).toString(), "显示令牌");

    ASSERT_TRUE(driver->click(eye));
    EXPECT_EQ(input->property("echoMode").toInt(), 0); // TextInput.Normal
    EXPECT_EQ(QQmlProperty::read(eye, "ToolTip.text", qmlContext(eye)).toString(), "隐藏令牌");

    // Leaving token mode and coming back resets echoMode to password, even though the eye had
    // revealed it.
    ASSERT_TRUE(driver->click(item("passwordModeButton")));
    ASSERT_TRUE(driver->click(item("tokenModeButton")));
    EXPECT_EQ(input->property("echoMode").toInt(), 2);
}

// A rejected handshake shows a failure banner and saves nothing; with the right token the server
// is saved, selected and connected.
TEST_F(ServerEditScreenTest, ShowsTheOutcomeAndSavesOnlyAfterAGoodHandshake) {
    FakeGateway fake;
    // Makes the fake reject the handshake with this code and message.
    fake.connectFailure =
        Json{{"code", "AUTH_TOKEN_MISMATCH"}, {"message", "unauthorized: gateway token mismatch"}};
    ASSERT_NE(openEditor(), nullptr);
    fillFor(fake, "wrong");
    ASSERT_TRUE(driver->click(item("connectButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("outcomeBanner"); }));
    EXPECT_EQ(text("outcomeTitle"), "连接失败");
    // The banner shows a message picked for the error code, and the gateway's own message as
    // detail below it.
    EXPECT_EQ(text("outcomeErrorText"), "访问令牌不正确：网关拒绝了这个令牌，请检查后重试");
    EXPECT_EQ(text("outcomeErrorDetail"), "unauthorized: gateway token mismatch");
    // The form stays usable after a failure, so the user can retry.
    EXPECT_TRUE(item("connectButton")->isEnabled());
    EXPECT_EQ(servers().count(), 0);

    // With the failure cleared, the next handshake succeeds.
    fake.connectFailure.reset();
    type("tokenField", "right");
    ASSERT_TRUE(driver->click(item("connectButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return router().location() == "/index"; }));
    ASSERT_EQ(servers().count(), 1);
    // The newly saved server becomes the selected one.
    EXPECT_EQ(servers().selectedServerId(), servers().servers()[0].id);
    EXPECT_EQ(servers().servers()[0].token, "right");
    EXPECT_EQ(app.providers().notices().text(), "网关已添加");
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.providers().gatewayRepository().connected(); }));
}

// A NOT_PAIRED rejection routes to the pairing page, which shows an approve command; retrying
// after approval saves the server.
TEST_F(ServerEditScreenTest, AnUnpairedDeviceGoesThroughThePairingScreenAndRetries) {
    FakeGateway fake;
    fake.connectFailure = Json{{"code", "NOT_PAIRED"},
                               {"message", "pairing required"},
                               {"details", {{"requestId", "9f1c2d3e-aaaa-4bbb-8ccc-000000000042"}}}};
    ASSERT_NE(openEditor(), nullptr);
    fillFor(fake, "tok");
    ASSERT_TRUE(driver->click(item("connectButton")));

    QQuickItem* pairing = page("/gateway_pairing");
    ASSERT_NE(pairing, nullptr);
    // The command embeds the requestId from the error's details.
    EXPECT_EQ(driver->find("pairingCommand", pairing)->property("text").toString(),
              "openclaw devices approve 9f1c2d3e-aaaa-4bbb-8ccc-000000000042");

    fake.connectFailure.reset(); // the owner approved
    // The retry is done from the pairing page, using the form's data.
    ASSERT_TRUE(driver->click(driver->find("retryPairingButton", pairing)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return router().location() == "/index"; }));
    EXPECT_EQ(servers().count(), 1);
}

// When the data folder refuses writes, saving fails after a good handshake. The banner says so,
// the form stays editable, and a later attempt with a writable folder succeeds.
TEST_F(ServerEditScreenTest, AFailedSaveIsShownAndGivesTheFormBack) {
    FakeGateway fake;
    ASSERT_NE(openEditor(), nullptr);
    fillFor(fake, "tok");
    {
        // The folder is read-only only for the life of readOnly, i.e. until this block closes.
        // Where the file system ignores the restriction, holds() is false and the test is skipped.
        ReadOnlyFolder readOnly(data.path());
        if (!readOnly.holds())
            GTEST_SKIP() << "this file system lets every write through";
        ASSERT_TRUE(driver->click(item("connectButton")));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return shown("outcomeBanner") && !editor->property("busy").toBool(); }));
        EXPECT_EQ(text("outcomeTitle"), "保存失败");
        EXPECT_EQ(text("outcomeErrorText"), "网关未保存：数据文件夹无法写入（只读或已满）");
        // The detail is system-dependent, so it is only checked to be present.
        EXPECT_FALSE(text("outcomeErrorDetail").isEmpty());
        // No save means no navigation and no notice.
        EXPECT_EQ(router().location(), "/server_edit");
        EXPECT_EQ(servers().count(), 0);
        EXPECT_EQ(app.providers().notices().text(), "");
        // The form is the user's again.
        EXPECT_TRUE(item("connectButton")->isEnabled());
        EXPECT_TRUE(item("tokenFieldInput")->isEnabled());
    }
    // Once the folder takes writes again, the same form saves.
    ASSERT_TRUE(driver->click(item("connectButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return router().location() == "/index"; }));
    EXPECT_EQ(servers().count(), 1);
    EXPECT_EQ(app.providers().notices().text(), "网关已添加");
}

// Connecting to a host and port already saved opens a dialog before any probe. Cancel returns to
// the form, Open edits the saved record, and Add creates a second record.
TEST_F(ServerEditScreenTest, AGatewayAtASavedAddressAsksFirst) {
    FakeGateway fake;
    // The saved record uses the fake's host and port, so the form filled below matches it.
    servers().addServer(ServerConfig{.id = "saved",
                                     .name = "已保存",
                                     .host = "127.0.0.1",
                                     .port = fake.port(),
                                     .token = "tok",
                                     .authMode = "token"});
    ASSERT_NE(openEditor(), nullptr);
    fillFor(fake, "tok");
    ASSERT_TRUE(driver->click(item("connectButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen("sameAddressText"); }));
    EXPECT_TRUE(driver->find("sameAddressText")
                    ->property("text")
                    .toString()
                    .contains("已保存的网关「已保存」使用相同的地址和端口"));
    // The dialog comes before any handshake attempt.
    EXPECT_EQ(fake.requests("connect").size(), 0);

    // Back to the form: nothing is probed or saved.
    ASSERT_TRUE(driver->click(driver->find("sameAddressCancel")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !onScreen("sameAddressText"); }));
    // Only the pre-saved record exists.
    EXPECT_EQ(servers().count(), 1);

    // Opening the saved one turns the form into its editor.
    ASSERT_TRUE(driver->click(item("connectButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen("sameAddressOpen"); }));
    ASSERT_TRUE(driver->click(driver->find("sameAddressOpen")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !onScreen("sameAddressText"); }));
    // Open loads the saved record into the form, replacing the typed name.
    EXPECT_EQ(text("nameFieldInput"), "已保存");
    ASSERT_TRUE(driver->click(item("connectButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return router().location() == "/index"; }));
    EXPECT_EQ(servers().count(), 1);
    // Saving the opened record updates it rather than adding a new one.
    EXPECT_EQ(app.providers().notices().text(), "网关已更新");

    // Adding it all the same makes a second record.
    ASSERT_NE(openEditor(), nullptr);
    // A fresh editor, filled again with the same address.
    fillFor(fake, "tok");
    ASSERT_TRUE(driver->click(item("connectButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen("sameAddressAdd"); }));
    ASSERT_TRUE(driver->click(driver->find("sameAddressAdd")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return router().location() == "/index"; }));
    // Choosing Add despite the match stores a second record.
    EXPECT_EQ(servers().count(), 2);
}

// Each text input exposes an accessible name for assistive technology.
TEST_F(ServerEditScreenTest, EveryInputHasAnAccessibleName) {
    ASSERT_NE(openEditor(), nullptr);
    const std::pair<const char*, const char*> fields[] = {
        {"nameFieldInput", "网关名称"}, {"hostFieldInput", "网关地址"},  {"portFieldInput", "端口"},
        {"passwordFieldInput", "密码"}, {"tokenFieldInput", "访问令牌"},
    };
    for (const auto& [field, name] : fields) {
        // Tags any failure in this iteration with the field's name.
        SCOPED_TRACE(field);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item(field));
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(name));
    }
}

} // namespace
