/*
 * Tests the setup screens (OpenClaw detection and install, the model setup form and the local
 * model list) in the app's window, with HOME pointed at an empty temporary directory so no
 * configuration on the machine is found. SetupScreensTest swaps HOME around the base setup and
 * restores it in TearDown, and open() routes to a location and waits for that page's item.
 * SetupModelSuccessTest instead runs against a fake gateway whose config.get, config.patch and
 * chat.send handlers let the check succeed, with chat.send also pushing a final assistant reply.
 * Screenshots are written only when KELVARDESK_SCREENSHOT_DIR names a folder.
 */
#include "app/Providers.h"
#include "support/GatewayShellTest.h"
#include "support/ShellWindowTest.h"
#include "ui/view_model/Router.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Where KELVARDESK_SCREENSHOT_DIR names a folder, a picture of the window goes there.
void screenshotOf(QQuickWindow* window, const QString& name) {
    // With the variable unset, nothing is grabbed; the result of save is not checked here.
    const QString dir = qEnvironmentVariable("KELVARDESK_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        window->grabWindow().save(QDir(dir).filePath(name + ".png"));
}

// The setup screens in the app's window on a machine without OpenClaw: a home of the test's own, empty.
class SetupScreensTest : public ShellWindowTest {
protected:
    // Fails at once if the temporary directory could not be made, before HOME is touched.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // The old value is kept so TearDown can put it back.
        previousHome = qgetenv("HOME");
        // HOME is changed before the base setup starts the app, so the app looks for its files
        // under the empty directory.
        qputenv("HOME", home.path().toUtf8());
        AppWindowTest::SetUp();
    }
    void TearDown() override { qputenv("HOME", previousHome); }

    QQuickItem* open(const QString& location) {
        app.providers().router().go(location);
        // Returns null when the page item never appears; callers assert on it.
        return driver->waitFor("page:" + location);
    }
    QString text(const QString& name, QQuickItem* within) {
        QQuickItem* item = driver->find(name, within);
        // A missing item yields "<no name>" instead of an empty string, so a failure message shows
        // which item was not found.
        return item ? item->property("text").toString() : QString("<no " + name + ">");
    }
    static QString accessibleName(QQuickItem* item) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
        return a ? a->text(QAccessible::Name) : QString();
    }
    void screenshot(const QString& name) { screenshotOf(window(), name); }

    QTemporaryDir home;
    QByteArray previousHome;
};

TEST_F(SetupScreensTest, DetectsThatOpenClawIsMissingAndOffersToInstallIt) {
    QQuickItem* page = open("/setup");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(text("titleText", page), "安装OpenClaw");
    // Detection can take a while, so the wait allows 10 s and prints the title it last saw.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("statusTitle", page) == "需要安装 OpenClaw"; }, 10'000))
        << text("statusTitle", page).toStdString();
    EXPECT_EQ(text("statusText", page), "将使用国内镜像自动安装 Node.js 与 OpenClaw。");
    QQuickItem* action = driver->find("setupActionButton", page);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isVisible());
    EXPECT_EQ(accessibleName(action), "自动安装");
    EXPECT_FALSE(driver->find("statusSpinner", page)->isVisible());
    // The log lines are numbered items, checked in the order they were written.
    EXPECT_EQ(text("setupLogLine:0", page), "正在检测本机 OpenClaw...");
    EXPECT_EQ(text("setupLogLine:1", page), "未检测到 OpenClaw，需要安装");
    screenshot("setup-needs-install");
}

TEST_F(SetupScreensTest, ModelSetupChecksTheFormBeforeAnythingIsSent) {
    QQuickItem* page = open("/setup_model");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(text("titleText", page), "配置模型能力");
    EXPECT_EQ(text("statusTitle", page), "填写模型配置");
    QQuickItem* providers = driver->find("providerBox", page);
    ASSERT_NE(providers, nullptr);
    // The form opens with a default provider and model and an empty base URL.
    EXPECT_EQ(providers->property("displayText").toString(), "OpenCode Zen");
    EXPECT_EQ(driver->find("baseUrlFieldInput", page)->property("text").toString(), "");
    EXPECT_EQ(driver->find("modelFieldInput", page)->property("text").toString(), "gpt-5.5");
    EXPECT_EQ(driver->find("apiKeyFieldInput", page)->property("echoMode").toInt(), 2); // TextInput.Password
    screenshot("setup-model-form");

    // No server is saved in this app: the first check says so.
    QQuickItem* save = driver->find("setupModelActionButton", page);
    EXPECT_EQ(accessibleName(save), "保存并验证");
    // With no server saved, the first check stops with "配置未完成" before any request goes out.
    ASSERT_TRUE(driver->click(save));
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("statusTitle", page) == "配置未完成"; }, 5000));
    EXPECT_EQ(text("statusText", page), "未找到当前服务器，请先手动配置服务器");
    screenshot("setup-model-error");
}

TEST_F(SetupScreensTest, ModelListAddsAModelToTheLocalFileAndDeletesIt) {
    QQuickItem* page = open("/model_list");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(text("titleText", page), "模型");
    ASSERT_NE(driver->waitFor("noModelsCard", page), nullptr);
    // The config path shown points into the test's temporary home.
    EXPECT_TRUE(text("configPathText", page).contains(QDir(home.path()).filePath(".openclaw/openclaw.json")));
    screenshot("model-list-empty");

    ASSERT_TRUE(driver->click(driver->find("addModelButton", page)));
    QObject* dialog = popup(page, "addModelDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "添加模型");
    QQuickItem* providerBox = partOf(dialog, "providerBox");
    ASSERT_NE(providerBox, nullptr);
    // The provider list loads after the dialog opens, so the box is waited for before use.
    ASSERT_TRUE(QTest::qWaitFor([&] { return providerBox->isVisible(); })) << "the providers never came";
    // Saving with nothing chosen names what is missing.
    clickIn(dialog, "addModelSave");
    EXPECT_EQ(partOf(dialog, "providerError")->property("text").toString(), "请选择 Provider");
    EXPECT_EQ(partOf(dialog, "modelIdFieldError")->property("text").toString(), "请输入模型名称");
    EXPECT_EQ(partOf(dialog, "apiKeyFieldError")->property("text").toString(), "请输入API Key");

    // A custom provider, typed in.
    const int custom = providerBox->property("count").toInt() - 1;
    // The last entry of the provider box is taken as the custom one; invoking its activated signal
    // with that index acts as if the user chose it, which opens a second dialog.
    QMetaObject::invokeMethod(providerBox, "activated", Q_ARG(int, custom));
    QObject* customDialog = popup(page, "customProviderDialog");
    ASSERT_NE(customDialog, nullptr);
    // The name is typed with spaces around it; the box then shows "kelvar-local", trimmed.
    ASSERT_TRUE(driver->typeInto(partOf(customDialog, "customProviderFieldInput"), " kelvar-local "));
    clickIn(customDialog, "customProviderConfirm");
    ASSERT_TRUE(popupClosed(page, "customProviderDialog"));
    EXPECT_EQ(providerBox->property("displayText").toString(), "kelvar-local");
    ASSERT_TRUE(driver->typeInto(partOf(dialog, "baseUrlFieldInput"), "http://127.0.0.1:9/v1"));
    ASSERT_TRUE(driver->typeInto(partOf(dialog, "modelIdFieldInput"), "local-model"));
    ASSERT_TRUE(driver->typeInto(partOf(dialog, "apiKeyFieldInput"), "sk-local"));
    screenshot("add-model-dialog");
    clickIn(dialog, "addModelSave");
    // Saving with every field filled closes the dialog and adds the first model card.
    ASSERT_TRUE(popupClosed(page, "addModelDialog"));

    ASSERT_NE(driver->waitFor("modelCard:0", page), nullptr);
    EXPECT_FALSE(driver->find("noModelsCard", page)->isVisible());
    QFile file(QDir(home.path()).filePath(".openclaw/openclaw.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The written file is checked only for the provider and model names, with its contents printed
    // on failure.
    EXPECT_TRUE(written.contains("\"kelvar-local\"") && written.contains("\"local-model\""))
        << written.toStdString();
    screenshot("model-list-one");

    clickOn("deleteModelButton:0", page);
    // Deleting needs a confirmation in a second dialog; the empty-list card then comes back.
    clickIn(popup(page, "deleteModelDialog"), "deleteModelConfirm");
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver->find("noModelsCard", page)->isVisible(); }, 5000));
}

// The model setup against a gateway that takes the configuration and answers the test message.
class SetupModelSuccessTest : public GatewayShellTest {
protected:
    // Each handler answers one gateway method; config.get returns a hash and config.patch reports
    // success.
    void SetUp() override {
        GatewayShellTest::SetUp();
        gateway.methods["config.get"] = [](const Json& r) { return FakeGateway::ok(r, {{"hash", "h1"}}); };
        gateway.methods["config.patch"] = [](const Json& r) { return FakeGateway::ok(r, {{"ok", true}}); };
        gateway.methods["chat.send"] = [this](const Json& r) {
            const Json& params = r["params"];
            // The final event reuses the request's idempotencyKey as its runId and its session
            // key, so the client matches it to the run it just started; it is sent before the
            // reply that starts the run.
            gateway.sendChatEvent(
                {{"runId", params["idempotencyKey"]},
                 {"sessionKey", params["sessionKey"]},
                 {"state", "final"},
                 {"message",
                  {{"role", "assistant"}, {"content", {{{"type", "text"}, {"text", "配置测试成功"}}}}}}});
            return FakeGateway::ok(r, {{"runId", params["idempotencyKey"]}, {"status", "started"}});
        };
    }
};

// A check that passed stays on screen, "模型已配置成功" with "开始聊天", until the user goes on to the chat;
// the test message went to a session of its own, gone again, so the first conversation is empty.
TEST_F(SetupModelSuccessTest, TheSuccessStaysOnScreenUntilTheUserStartsTheChat) {
    app.providers().router().go("/setup_model");
    const QPointer<QQuickItem> page = driver->waitFor("page:/setup_model");
    ASSERT_NE(page, nullptr);
    // Waits until the page stack is no longer busy, so the transition has ended before the window
    // is resized.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !driver->find("pageStack")->property("busy").toBool(); }));
    // Tall enough for the whole form with its button.
    window()->resize(window()->width(), 1400);
    // The resize takes effect asynchronously, so the height is polled, and printed if it never
    // arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window()->height() == 1400; })) << window()->height();
    QTest::qWait(100);
    ASSERT_TRUE(driver->typeInto(driver->find("baseUrlFieldInput", page), "http://127.0.0.1:9/v1"));
    ASSERT_TRUE(driver->typeInto(driver->find("apiKeyFieldInput", page), "sk-test"));
    clickOn("setupModelActionButton", page);

    // A QPointer turns null if the item is destroyed, so the wait also ends when the page goes
    // away, and the next checks tell that case apart.
    const QPointer<QQuickItem> title = driver->find("statusTitle", page);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !title || title->property("text").toString() == "模型已配置成功"; }, 10'000));
    QTest::qWait(300);
    // Waits 300 ms to catch a page that moves on by itself after showing success.
    ASSERT_TRUE(page && page->isVisible()) << "the screen went on by itself";
    EXPECT_EQ(title->property("text").toString(), "模型已配置成功");
    EXPECT_EQ(driver->find("statusText", page)->property("text").toString(), "模型已添加，可以开始聊天。");
    QQuickItem* action = driver->find("setupModelActionButton", page);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isVisible());
    EXPECT_EQ(action->property("text").toString(), "开始聊天");
    EXPECT_FALSE(driver->find("baseUrlFieldInput", page)->isVisible());
    // The card shrinks to its message: the hidden form leaves no empty space behind.
    EXPECT_LT(driver->find("setupModelStatusCard", page)->height(), 150);
    screenshotOf(window(), "setup-model-success");

    // Exactly one test message was sent, on a session other than agent:main:main, and that same
    // session was deleted afterwards.
    const QList<Json> sends = gateway.requests("chat.send");
    ASSERT_EQ(sends.size(), 1);
    const Json checkSession = sends[0]["params"]["sessionKey"];
    EXPECT_NE(checkSession, "agent:main:main");
    ASSERT_EQ(gateway.requests("sessions.delete").size(), 1);
    EXPECT_EQ(gateway.requests("sessions.delete")[0]["params"]["key"], checkSession);
    EXPECT_TRUE(gateway.requests("chat.history").size() >= 1);
    // Every history read is of the main session, so nothing from the check reaches the first
    // conversation.
    for (const Json& read : gateway.requests("chat.history"))
        EXPECT_EQ(read["params"]["sessionKey"], "agent:main:main");

    // The action button now reads "开始聊天" and leads to the chat page.
    clickOn("setupModelActionButton", page);
    ASSERT_NE(driver->waitFor("page:/index"), nullptr);
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join(" | ").toStdString();
}

} // namespace
