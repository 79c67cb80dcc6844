#include "support/GatewayShellTest.h"

#include "app/Providers.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "ui/view_model/Router.h"

#include <QTest>

// Scripts the fake gateway's chat, session and model methods over the fixture's JSON fields. It
// then saves the gateway as a server, opens the chat page and waits until it is connected, its
// history is loaded and the app lists as many sessions as the fake holds. The handlers capture
// this and read the fields on each request, so a change a test makes to sessions, history, models
// or thinkingOptions shows in the next answer.
void GatewayShellTest::SetUp() {
    ShellWindowTest::SetUp();
    // A failed base setup leaves no window to drive, so the rest is skipped.
    if (HasFatalFailure())
        return;
    gateway.methods["chat.history"] = [this](const Json& r) {
        Json page = FakeGateway::historyPage(r, history);
        page["sessionInfo"] = {{"thinkingOptions", thinkingOptions}, {"model", "fake/model"}};
        return FakeGateway::ok(r, page);
    };
    gateway.methods["sessions.list"] = [this](const Json& r) {
        return FakeGateway::ok(r, {{"sessions", sessions}});
    };
    gateway.methods["sessions.create"] = [this](const Json& r) {
        const Json key = r["params"]["key"];
        sessions.push_back({{"key", key}, {"agentId", "main"}});
        return FakeGateway::ok(r, {{"ok", true}, {"key", key}});
    };
    gateway.methods["sessions.patch"] = [this](const Json& r) {
        // Only the label is patched; any other params in the request are ignored.
        for (Json& s : sessions)
            if (s["key"] == r["params"]["key"] && r["params"].contains("label"))
                s["label"] = r["params"]["label"];
        return FakeGateway::ok(r, {{"ok", true}});
    };
    gateway.methods["sessions.delete"] = [this](const Json& r) {
        Json left = Json::array();
        // Keeps every session whose key differs, so all entries with the deleted key go.
        for (const Json& s : sessions)
            if (s["key"] != r["params"]["key"])
                left.push_back(s);
        sessions = left;
        return FakeGateway::sessionDeleted(r);
    };
    gateway.methods["models.list"] = [this](const Json& r) {
        return FakeGateway::ok(r, {{"models", models}});
    };

    app.providers().serverRepository().addServer(ServerConfig{
        .id = "fake", .name = "测试网关", .host = "127.0.0.1", .port = gateway.port(), .token = "tok"});
    app.providers().router().go("/");
    ASSERT_NE(driver->waitFor("page:/index"), nullptr);
    // Waits up to 10 s for the connection and the first history page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo().connected() && !repo().historyLoading(); }, 10000));
    // Compares counts only, and waits up to 5 s for the session list to match the fake's.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return repo().sessions().size() == qsizetype(sessions.size()); }, 5000));
}
