/*
 * Tests the save flow of SetupModelViewModel against a FakeGateway on a local port. The flow
 * checks the form, reads the config hash with config.get, writes the provider with config.patch,
 * and proves it with one chat.send test message in a throwaway session that is then deleted. The
 * fixture scripts the gateway: patchAnswers and sendAnswers are used one per request with their
 * last entry repeating, and answer holds the chat events for the test run. Short timings keep the
 * timeout and retry cases fast. Outcomes are checked as the phase and the user-facing message.
 */
#include "ui/view_model/SetupModelViewModel.h"

#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/FakeGateway.h"
#include "support/QuickSessionFactory.h"
#include "support/RunTask.h"
#include "support/TempStorage.h"
#include "util/DeviceIdentity.h"

#include <gtest/gtest.h>

namespace {

// The content is a list holding one text part, the shape a final chat message carries.
Json assistantText(const std::string& text) {
    return Json{{"role", "assistant"}, {"content", {{{"type", "text"}, {"text", text}}}}};
}

// A gateway whose configuration answers with a hash and whose agent answers the test message with the chat
// events the test sets; other runs' events may come first.
class SetupModelViewModelTest : public ::testing::Test {
protected:
    TempStorage storage;
    ServerRepository servers{*storage};
    FakeGateway gateway;
    GatewayRepository repo;
    // The view model is declared last because it is built from repo and servers. A test that sends
    // only a delta relies on the 300 ms verification bound to end in the timeout message.
    SetupModelViewModel vm{repo, servers,
                           SetupModelTimings{.verification = std::chrono::milliseconds(300),
                                             .retryPause = std::chrono::milliseconds(10)}};
    // What the agent sends for the test run: the "chat" payloads without runId.
    QList<Json> answer{Json{{"state", "delta"}, {"deltaText", "配置"}, {"message", assistantText("配置")}},
                       Json{{"state", "final"}, {"message", assistantText("配置测试成功")}}};
    // Answers to "config.patch" in turn (the last again and again): nothing for ok, else an error message.
    QList<std::optional<QString>> patchAnswers{std::nullopt};
    // The error code of those error answers.
    QString patchErrorCode = "INVALID_REQUEST";
    // Answers to "chat.send" in turn since sends was last set to 0 (the last again and again): "ok", "drop"
    // (the connection drops before the answer) or an error code.
    QStringList sendAnswers{"ok"};
    // Counts chat.send calls to index sendAnswers. Tests reset it when they replace the script.
    int sends = 0;
    // Each config.get returns "hash-N", where N counts the reads, so the first patch must carry
    // "hash-1" and a reread yields a different hash.
    int configReads = 0;

    void SetUp() override {
        // A fixed seed gives the same device identity on every run.
        repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, '\x09'))));
        // The test session key is built on this key's "agent:main:" prefix.
        gateway.hello["snapshot"]["sessionDefaults"]["mainSessionKey"] = "agent:main:main";
        gateway.methods["sessions.delete"] = &FakeGateway::sessionDeleted;
        gateway.methods["config.get"] = [this](const Json& r) {
            ++configReads;
            return FakeGateway::ok(r, Json{{"hash", "hash-" + std::to_string(configReads)}});
        };
        gateway.methods["config.patch"] = [this](const Json& r) {
            const qsizetype n = gateway.requests("config.patch").size();
            // n already includes this request. With answers {stale, none}, the first patch gets
            // the stale error and the second succeeds; a third would reuse the last entry.
            const std::optional<QString> failure = patchAnswers[std::min(n, patchAnswers.size()) - 1];
            return failure ? FakeGateway::error(r, patchErrorCode, *failure)
                           : FakeGateway::ok(r, Json::object());
        };
        gateway.methods["chat.send"] = [this](const Json& r) -> std::optional<Json> {
            // The pre-increment makes the first send use index 0, and clamping repeats the last
            // entry once the script runs out.
            const QString how = sendAnswers[std::min<qsizetype>(++sends, sendAnswers.size()) - 1];
            if (how == "drop") {
                // The connection drops and no reply is sent, so the client sees the request fail
                // without an answer.
                gateway.dropConnections();
                return std::nullopt;
            }
            if (how != "ok")
                return FakeGateway::error(r, how, "gateway draining for restart");
            // Events are tagged with the request's idempotency key, so a resend with the same key
            // is answered under the same run.
            const std::string run = r["params"]["idempotencyKey"];
            // An unrelated run's final event comes first. The view model must ignore it instead of
            // taking it as the answer.
            gateway.sendChatEvent(
                {{"runId", "someone-else"}, {"state", "final"}, {"message", Json::object()}});
            for (Json payload : answer) {
                payload["runId"] = run;
                gateway.sendChatEvent(payload);
            }
            return FakeGateway::ok(r, {{"runId", run}, {"status", "started"}});
        };
        // The only server points at the fake's port and is selected, so the view model finds a
        // current server.
        const ServerConfig local{
            .id = "local", .name = "本机网关", .host = "127.0.0.1", .port = gateway.port(), .token = "tok"};
        servers.addServer(local);
        servers.selectServer(local);
    }

    bool save(SetupModelConfig config = {"deepseek", "http://127.0.0.1:9/v1", "deepseek-chat", "sk-test"}) {
        return runTask(vm.saveModelConfigAsync(std::move(config)));
    }
};

TEST_F(SetupModelViewModelTest, WritesTheProviderAndProvesItWithOneTestMessage) {
    // The fields are trimmed, and the trailing slashes of the base URL are removed before writing,
    // as the patch below shows.
    EXPECT_TRUE(save({" deepseek ", " https://api.deepseek.com/v1/// ", " deepseek-chat ", " sk-test "}));
    EXPECT_EQ(vm.phase(), SetupModelPhase::success);
    EXPECT_EQ(vm.statusTitle(), "模型已配置成功");

    const QList<Json> patches = gateway.requests("config.patch");
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches[0]["params"]["baseHash"], "hash-1");
    // The patch body is a JSON text, and the primary model is written as provider and model joined
    // by a slash.
    const Json written = Json::parse(patches[0]["params"]["raw"].get<std::string>());
    EXPECT_EQ(written, Json::parse(R"({
        "agents": {"defaults": {"model": {"primary": "deepseek/deepseek-chat"}}},
        "models": {"providers": {"deepseek": {"baseUrl": "https://api.deepseek.com/v1", "apiKey": "sk-test",
            "models": [{"id": "deepseek-chat", "name": "deepseek-chat", "input": ["text"]}]}}}})"));

    // The test message goes to a session of its own, named after its run, which is deleted afterwards: the
    // user's main conversation stays empty.
    const QList<Json> sends = gateway.requests("chat.send");
    ASSERT_EQ(sends.size(), 1);
    const std::string run = sends[0]["params"]["idempotencyKey"];
    EXPECT_TRUE(QString::fromStdString(run).startsWith("setup_"));
    EXPECT_EQ(sends[0]["params"]["sessionKey"], "agent:main:" + run);
    // The test message is fixed text; the successful answer scripted in the fixture repeats its
    // phrase.
    EXPECT_EQ(sends[0]["params"]["message"], "请仅回复：配置测试成功");
    const QList<Json> deletes = gateway.requests("sessions.delete");
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(deletes[0]["params"], Json({{"key", "agent:main:" + run}, {"deleteTranscript", true}}));
}

// Each case fails exactly one check, so the message shows the check order: provider, base URL
// present (" / " counts as empty), base URL form, model, API key. The ftp case also has an empty
// model and still reports the URL, which proves the URL is checked first.
TEST_F(SetupModelViewModelTest, ChecksTheFormInOrderBeforeSendingAnything) {
    const struct {
        SetupModelConfig config;
        const char* message;
    } cases[] = {
        {{"  ", "", "", ""}, "请选择供应商"},
        {{"openai", " / ", "gpt-5.5", "sk"}, "请输入 Base URL"},
        {{"openai", "ftp://example.com/v1", "", ""}, "Base URL 格式不正确"},
        {{"openai", "https:///v1", "gpt-5.5", "sk"}, "Base URL 格式不正确"},
        {{"openai", "api.openai.com/v1", "gpt-5.5", "sk"}, "Base URL 格式不正确"},
        {{"openai", "https://api.openai.com/v1", " ", ""}, "请选择模型"},
        {{"openai", "https://api.openai.com/v1", "gpt-5.5", " "}, "请输入 API Key"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(save(c.config)) << c.message;
        EXPECT_EQ(vm.phase(), SetupModelPhase::error) << c.message;
        EXPECT_EQ(vm.errorMessageText(), QString::fromUtf8(c.message));
        EXPECT_EQ(vm.statusText(), QString::fromUtf8(c.message));
    }
    // With a valid form but no current server, the save fails before any connection. The count of
    // zero also covers every earlier case.
    servers.deleteServer("local");
    EXPECT_FALSE(save());
    EXPECT_EQ(vm.errorMessageText(), "未找到当前服务器，请先手动配置服务器");
    EXPECT_EQ(gateway.connections(), 0);

    // Choosing a provider leaves the error phase, clears the message and fills in that provider's
    // base URL.
    vm.selectProvider(SetupModelViewModel::builtInProviders()[1]);
    EXPECT_EQ(vm.phase(), SetupModelPhase::idle);
    EXPECT_FALSE(vm.errorMessage());
    EXPECT_EQ(vm.selectedBaseUrl(), "https://api.openai.com/v1");
}

// The stale-hash message triggers one more config.get and a second patch. A second stale answer is
// final, and a refusal for another reason is not retried. A failure shows the gateway's text after
// the fixed prefix.
TEST_F(SetupModelViewModelTest, AStaleHashIsReadAgainOnceAndOnlyOnce) {
    const QString stale = "config changed since last load; re-run config.get and retry";
    const struct {
        const char* name;
        QList<std::optional<QString>> answers;
        bool ok;
        int patches;
    } cases[] = {
        {"stale, then accepted", {stale, std::nullopt}, true, 2},
        {"stale twice", {stale, stale}, false, 2},
        {"refused for another reason", {QString("invalid config")}, false, 1},
    };
    for (const auto& c : cases) {
        patchAnswers = c.answers;
        const qsizetype before = gateway.requests("config.patch").size();
        EXPECT_EQ(save(), c.ok) << c.name;
        // Requests pile up across cases in one gateway, so only the difference since this case
        // began is counted.
        EXPECT_EQ(gateway.requests("config.patch").size() - before, c.patches) << c.name;
        if (!c.ok) {
            EXPECT_EQ(vm.errorMessageText(),
                      "模型配置验证失败，请检查填写内容后重试：" + c.answers.last().value())
                << c.name;
        }
    }
}

// Each case replaces the events the agent answers with. nullptr means the save must succeed with
// no message. Known words in the error (401, Unauthorized, 403, Not Found, rate limit, timeout)
// map to fixed texts. Anything else keeps the gateway's own text with the API key masked.
TEST_F(SetupModelViewModelTest, TheTestConversationsOutcomeBecomesAFriendlyMessage) {
    const struct {
        const char* name;
        QList<Json> answer;
        const char* message;
    } cases[] = {
        {"blank final text",
         {{{"state", "final"}, {"message", assistantText("  ")}}},
         "模型配置验证失败，请检查填写内容后重试：模型没有返回有效内容"},
        {"final from the user",
         {{{"state", "final"}, {"message", {{"role", "user"}, {"content", "hi"}}}}},
         "模型配置验证失败，请检查填写内容后重试：模型没有返回有效内容"},
        {"401",
         {{{"state", "error"}, {"errorMessage", "HTTP 401: invalid api key"}}},
         "API Key 无效，请检查后重试"},
        {"unauthorized",
         {{{"state", "error"}, {"errorMessage", "Unauthorized"}}},
         "API Key 无效，请检查后重试"},
        {"403", {{{"state", "error"}, {"errorMessage", "403 Forbidden"}}}, "API Key 没有调用该模型的权限"},
        {"404", {{{"state", "error"}, {"errorMessage", "model Not Found"}}}, "Base URL 或模型名称不正确"},
        {"429",
         {{{"state", "error"}, {"errorMessage", "Rate limit reached"}}},
         "请求受限或账户额度不足，请稍后重试"},
        {"timeout text",
         {{{"state", "error"}, {"errorMessage", "upstream timeout"}}},
         "模型响应超时，请检查 Base URL 和网络"},
        {"no answer in time",
         {{{"state", "delta"}, {"deltaText", "配"}, {"message", assistantText("配")}}},
         "模型响应超时，请检查 Base URL 和网络"},
        {"error without a reason",
         {{{"state", "error"}}},
         "模型配置验证失败，请检查填写内容后重试：模型对话验证失败"},
        {"aborted", {{{"state", "aborted"}}}, "模型配置验证失败，请检查填写内容后重试：模型对话验证已中止"},
        // The gateway's own words for what no known word names, with the key masked where it is quoted.
        {"another reason",
         {{{"state", "error"}, {"errorMessage", "provider rejected key sk-test: account suspended"}}},
         "模型配置验证失败，请检查填写内容后重试：provider rejected key ***: account suspended"},
        {"content as text",
         {{{"state", "final"}, {"message", {{"role", "assistant"}, {"content", "好"}}}}},
         nullptr},
    };
    for (const auto& c : cases) {
        // The chat.send handler reads answer when the test message arrives, so assigning it here
        // shapes this save's events.
        answer = c.answer;
        EXPECT_EQ(save(), c.message == nullptr) << c.name;
        EXPECT_EQ(vm.errorMessageText(), c.message ? QString::fromUtf8(c.message) : QString()) << c.name;
    }
}

// Right after its first start the gateway may reload or restart while the setup talks to it: a request it
// could not take is sent again once connected anew (the patch with the same values, the test message with its
// idempotency key); a refusal of another kind is not, and a gateway that stays unavailable ends in its
// reason.
TEST_F(SetupModelViewModelTest, WhatTheGatewayCouldNotTakeJustThenIsSentAgain) {
    const struct {
        const char* name;
        QList<std::optional<QString>> patches;
        QString patchCode;
        QStringList sends;
        // The number of config.patch and chat.send requests this case must produce.
        int patchRequests;
        int sendRequests;
        const char* failure; // nullptr: verified
    } cases[] = {
        {"patch while reloading",
         {QString("config reload in progress"), std::nullopt},
         "UNAVAILABLE",
         {"ok"},
         2,
         1,
         nullptr},
        {"patch refused",
         {QString("invalid config")},
         "INVALID_REQUEST",
         {"ok"},
         1,
         0,
         "模型配置验证失败，请检查填写内容后重试：invalid config"},
        {"connection dropped under the test message", {std::nullopt}, "", {"drop", "ok"}, 1, 2, nullptr},
        {"test message while draining", {std::nullopt}, "", {"UNAVAILABLE", "ok"}, 1, 2, nullptr},
        {"unavailable throughout",
         {std::nullopt},
         "",
         {"UNAVAILABLE"},
         1,
         5,
         "模型配置验证失败，请检查填写内容后重试：gateway draining for restart"},
    };
    // Every case shares one gateway and view model, so the scripts are replaced and the request
    // counts are taken as differences.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        patchAnswers = c.patches;
        patchErrorCode = c.patchCode;
        sendAnswers = c.sends;
        // The send counter is reset so sendAnswers is read from its first entry again.
        sends = 0;
        const qsizetype patchesBefore = gateway.requests("config.patch").size();
        const qsizetype sendsBefore = gateway.requests("chat.send").size();
        EXPECT_EQ(save(), c.failure == nullptr);
        EXPECT_EQ(vm.errorMessageText(), c.failure ? QString::fromUtf8(c.failure) : QString());
        EXPECT_EQ(gateway.requests("config.patch").size() - patchesBefore, c.patchRequests);
        const QList<Json> sent = gateway.requests("chat.send").mid(sendsBefore);
        // "Unavailable throughout" must stop after five sends, and a refused patch must send no
        // test message.
        ASSERT_EQ(sent.size(), c.sendRequests);
        // Every resend carries the same params as the first, including the idempotency key, so the
        // gateway can treat it as one run.
        for (const Json& send : sent)
            EXPECT_EQ(send["params"], sent.first()["params"]);
    }
}

TEST_F(SetupModelViewModelTest, AGatewayThatCannotBeReachedEndsInAnError) {
    // Nothing listens on port 1, so the connection fails and no config.patch is ever sent.
    servers.updateServer(
        "local",
        ServerConfig{.id = "local", .name = "本机网关", .host = "127.0.0.1", .port = 1, .token = "tok"});
    EXPECT_FALSE(save());
    EXPECT_EQ(vm.phase(), SetupModelPhase::error);
    EXPECT_FALSE(vm.errorMessageText().isEmpty());
    EXPECT_TRUE(gateway.requests("config.patch").isEmpty());
}

} // namespace
