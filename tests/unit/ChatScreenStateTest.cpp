/*
 * Tests ChatScreenState, which takes a ChatViewModel and Notices and exposes the chat list as a
 * controller that emits one ChatOperation per change. Each test gets a fresh fixture: a
 * FakeGateway that answers history and session-list requests, a GatewayRepository with a session
 * factory built from a fixed identity, and the state wired to the view model and notices. Tests
 * either emit repository signals directly, or connect to the fake gateway and drive it with
 * requests and events. They then read back the rows shown and the operations emitted. Repository
 * events are held until a frame. flushPending delivers them at once, so most tests call it instead
 * of waiting for the timer.
 */
#include "ui/view_model/ChatScreenState.h"

#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/FakeGateway.h"
#include "support/QuickSessionFactory.h"
#include "support/RunTask.h"
#include "support/TempStorage.h"
#include "ui/view_model/ChatViewModel.h"
#include "ui/view_model/Notices.h"
#include "util/DeviceIdentity.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds an assistant message with one text content; most events in these tests have this shape.
ChatMessage assistant(const QString& id, const QString& text) {
    return ChatMessage{.id = id, .role = "assistant", .content = {ChatMessageContent{.text = text}}};
}

// One line per operation on the list, in order: "insert 0 id", "update 1 id", "remove 2 id", "set 3".
QStringList operationsOf(const QSignalSpy& spy) {
    QStringList out;
    for (const QList<QVariant>& args : spy) {
        // Each spied emission carries one ChatOperation as its first argument. The spy can only
        // hold it because SetUp registers the type.
        const auto op = args.first().value<ChatOperation>();
        // Any operation that is not an insert, update or remove is read as a set. std::get would
        // throw if the variant held some other alternative.
        if (const auto* i = std::get_if<ChatInsertOperation>(&op))
            out << QStringLiteral("insert %1 %2").arg(i->index).arg(i->message.id);
        else if (const auto* u = std::get_if<ChatUpdateOperation>(&op))
            out << QStringLiteral("update %1 %2").arg(u->index).arg(u->newMessage.id);
        else if (const auto* r = std::get_if<ChatRemoveOperation>(&op))
            out << QStringLiteral("remove %1 %2")
                       .arg(r->index)
                       .arg(r->message.kind == ChatDisplayMessage::Kind::Custom ? QStringLiteral("typing")
                                                                                : r->message.id);
        else
            out << QStringLiteral("set %1").arg(std::get<ChatSetOperation>(op).messages.size());
    }
    return out;
}

// Fixture for ChatScreenState: a fake gateway, a repository and a view model, with the state under
// test on top.
class ChatScreenStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before any test makes a QSignalSpy on the operation signal, or the spy cannot
        // store the queued ChatOperation argument.
        qRegisterMetaType<ChatOperation>();
        // Built here rather than in place because it needs the storage member to exist first.
        servers = std::make_unique<ServerRepository>(*storage);
        viewModel = std::make_unique<ChatViewModel>(repo, *servers);
        state.setViewModel(viewModel.get());
        state.setNotices(&notices);

        // A fixed 32-byte seed gives the same device identity on every run.
        repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, '\x07'))));
        // The history answer sets the thinking options and the model m/b, which connectGateway and
        // the menu tests check. It has no messages, so the list starts empty.
        gateway.methods["chat.history"] = [](const Json& r) {
            return FakeGateway::ok(
                r, {{"sessionInfo", {{"thinkingOptions", {"off", "low", "high"}}, {"model", "m/b"}}},
                    {"messages", Json::array()}});
        };
        gateway.methods["sessions.list"] = [](const Json& r) {
            return FakeGateway::ok(r, {{"sessions", Json::array()}});
        };
    }

    // Connects to the fake gateway on loopback and waits up to 2 s for history loading to end with
    // model m/b. It then flushes, so whatever the connection queued is in the list before the test
    // acts.
    void connectGateway() {
        runTask(repo.connect(GatewayConnectConfig::fromServer(ServerConfig{
            .id = "1", .name = "gw", .host = "127.0.0.1", .port = gateway.port(), .token = "tok"})));
        ASSERT_TRUE(repo.connected());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !repo.historyLoading() && repo.model() == QString("m/b"); }, 2000));
        state.flushPending();
    }

    // Renders each row as "author: text", and a Custom row (the typing indicator) as "typing", so
    // tests can compare plain string lists.
    QStringList shown() {
        QStringList out;
        for (const ChatDisplayMessage& m : state.messages()->messages())
            out << (m.kind == ChatDisplayMessage::Kind::Custom ? QStringLiteral("typing")
                                                               : m.authorId + ": " + m.text);
        return out;
    }

    // Declaration order matters. Storage is made before servers, which reads it. The state is
    // declared last, so it is destroyed first, while the view model and notices it points to still
    // exist.
    TempStorage storage;
    FakeGateway gateway;
    std::unique_ptr<ServerRepository> servers;
    GatewayRepository repo;
    std::unique_ptr<ChatViewModel> viewModel;
    Notices notices;
    ChatScreenState state;
};

// Two hundred events for one id within a frame become a single insert carrying the newest text,
// and a second id gets its own insert. Nothing reaches the list until the frame.
TEST_F(ChatScreenStateTest, AStreamedReplyChangesTheListOncePerFrameWithItsNewestText) {
    QSignalSpy operations(state.messages(), &HiveChatController::operation);
    QString text;
    for (int i = 0; i < 200; ++i)
        emit repo.messageEvent(assistant("reply", text += "x"));
    emit repo.messageEvent(assistant("other", "second message"));
    EXPECT_TRUE(shown().isEmpty()); // nothing before the frame

    // Waits for the frame timer itself rather than flushing, so the timer path is what gets tested
    // here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !operations.isEmpty(); }, 1000));
    EXPECT_EQ(operationsOf(operations), (QStringList{"insert 0 reply", "insert 1 other"}));
    EXPECT_EQ(shown(), (QStringList{"assistant: " + text, "assistant: second message"}));

    // Clears the spy so the next check sees only the changes from the 50 further events.
    operations.clear();
    for (int i = 0; i < 50; ++i)
        emit repo.messageEvent(assistant("reply", text += "y"));
    state.flushPending();
    // The id already has a row, so the burst of 50 becomes one update in place, not another
    // insert.
    EXPECT_EQ(operationsOf(operations), QStringList{"update 0 reply"});
    EXPECT_EQ(shown().first(), "assistant: " + text);
}

// An update to an existing row leaves the typing indicator in place. A message with a new id
// removes the indicator and takes its row.
TEST_F(ChatScreenStateTest, TheTypingIndicatorGivesWayToNewMessagesOnly) {
    emit repo.messageEvent(assistant("a", "first"));
    // Called directly because no run was started that would add the indicator.
    state._addTypingIndicator();
    EXPECT_EQ(shown(), (QStringList{"assistant: first", "typing"}));

    QSignalSpy operations(state.messages(), &HiveChatController::operation);
    emit repo.messageEvent(assistant("a", "first, grown"));
    state.flushPending();
    EXPECT_EQ(shown(), (QStringList{"assistant: first, grown", "typing"}));

    emit repo.messageEvent(assistant("b", "second"));
    state.flushPending();
    // The update comes first. Then the indicator at row 1 is removed, and b is inserted at the
    // same row 1.
    EXPECT_EQ(operationsOf(operations), (QStringList{"update 0 a", "remove 1 typing", "insert 1 b"}));
    EXPECT_EQ(shown(), (QStringList{"assistant: first, grown", "assistant: second"}));
}

// A message still waiting for its frame when a session update arrives is dropped. The list becomes
// the update's messages only.
TEST_F(ChatScreenStateTest, ASessionUpdateReplacesTheListAndWhatWasWaiting) {
    emit repo.messageEvent(assistant("late", "from the old session"));
    emit repo.sessionUpdateEvent(
        {assistant("h1", "one"),
         ChatMessage{.id = "h2", .role = "user", .content = {ChatMessageContent{.text = "two"}}}});
    // Three frames give any leftover pending message time to show if it had not been dropped.
    QTest::qWait(3 * ChatScreenState::kFrameMs);
    // The user role is shown with the author "me".
    EXPECT_EQ(shown(), (QStringList{"assistant: one", "me: two"}));
}

TEST_F(ChatScreenStateTest, SendingAbortsTheRunningReplyAndTheEndOfTheRunRemovesTheIndicator) {
    connectGateway();
    QSignalSpy requests(&gateway, &FakeGateway::requestReceived);

    // Text of only whitespace sends nothing.
    runTask(state.sendMessageAsync("   "));
    EXPECT_TRUE(gateway.requests("chat.send").isEmpty());

    // The trailing space is trimmed before sending. The echo and the typing indicator appear right
    // away.
    runTask(state.sendMessageAsync("hello "));
    ASSERT_EQ(gateway.requests("chat.send").size(), 1);
    EXPECT_EQ(gateway.requests("chat.send")[0]["params"]["message"], "hello");
    EXPECT_TRUE(state.running());
    EXPECT_EQ(shown(), (QStringList{"me: hello", "typing"}));
    const QString firstRun = repo.runId();

    // Sending while a run is active aborts that run by its id before the new chat.send goes out.
    runTask(state.sendMessageAsync("again"));
    ASSERT_EQ(gateway.requests("chat.abort").size(), 1);
    EXPECT_EQ(gateway.requests("chat.abort")[0]["params"]["runId"], toStd(firstRun));
    const QStringList order = [&] {
        QStringList methods;
        for (const QList<QVariant>& r : requests)
            methods << r.first().toString();
        return methods;
    }();
    // Checked against the order in which the gateway received the requests, not the order of the
    // request lists.
    EXPECT_LT(order.indexOf("chat.abort"), order.lastIndexOf("chat.send"));

    // A delta for the current run shows as assistant text. The final event ends the run and takes
    // the indicator away.
    gateway.sendEvent("chat", {{"runId", toStd(repo.runId())}, {"state", "delta"}, {"deltaText", "Hi"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown().contains("assistant: Hi"); }, 2000));
    gateway.sendEvent("chat", {{"runId", toStd(repo.runId())}, {"state", "final"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.running(); }, 2000));
    EXPECT_FALSE(shown().contains("typing"));
}

TEST_F(ChatScreenStateTest, FailuresOfSendResetAndSettingsAreShown) {
    connectGateway();
    // From here on the gateway fails every send and every session patch, so each action below hits
    // its error path.
    gateway.methods["chat.send"] = [](const Json& r) {
        return FakeGateway::error(r, "UNAVAILABLE", "model offline");
    };
    gateway.methods["sessions.patch"] = [](const Json& r) {
        return FakeGateway::error(r, "INVALID_REQUEST", "bad model");
    };

    runTask(state.sendMessageAsync("hello"));
    // The gateway's error message goes into notices with the Error kind.
    EXPECT_EQ(notices.text(), "model offline");
    EXPECT_EQ(notices.kind(), Notices::Error);
    EXPECT_EQ(shown(), QStringList{"me: hello"}); // the echo stays, no indicator

    // Reset is sent as the chat message "/reset". After the flush only its echo is left, and the
    // earlier echo of hello is gone.
    runTask(state.resetConversationAsync());
    ASSERT_EQ(gateway.requests("chat.send").size(), 2);
    EXPECT_EQ(gateway.requests("chat.send")[1]["params"]["message"], "/reset");
    state.flushPending();
    EXPECT_EQ(shown(), QStringList{"me: /reset"});

    runTask(state.updateSessionConfigAsync("m/a", "low"));
    EXPECT_EQ(notices.text(), "bad model");
    // The patch was refused, so the model stays at the m/b reported in history.
    EXPECT_EQ(repo.model(), QString("m/b"));
}

TEST_F(ChatScreenStateTest, ModelAndThinkingMenus) {
    connectGateway();
    gateway.methods["models.list"] = [](const Json& r) {
        // Six rows come back, some with missing fields or of the wrong type.
        return FakeGateway::ok(r, {{"models",
                                    {{{"id", "m/a"}, {"name", "Model A"}},
                                     {{"id", "m/b"}},
                                     {{"name", "Nameless"}},
                                     Json::object(),
                                     5,
                                     "m/c"}}});
    };
    QSignalSpy ready(&state, &ChatScreenState::modelOptionsReady);
    state.showModelOptions();
    ASSERT_TRUE(ready.wait(2000));
    const QVariantList entries = ready.first().first().toList();
    QStringList labels;
    for (const QVariant& e : entries)
        labels << e.toMap().value("label").toString() + (e.toMap().value("checked").toBool() ? " ✓" : "");
    // The six rows give four entries. A row with a name shows its name, a row without one shows
    // its id, and the current model m/b is checked. The list ends with one fixed label.
    EXPECT_EQ(labels, (QStringList{"Model A", "m/b ✓", "Nameless", "未知模型"}));

    const QVariantList levels = state.thinkingMenuEntries();
    QStringList levelLabels;
    for (const QVariant& e : levels)
        levelLabels << e.toMap().value("label").toString() +
                           (e.toMap().value("checked").toBool() ? " ✓" : "");
    // The thinking labels are the history's options in upper case, with OFF checked.
    EXPECT_EQ(levelLabels, (QStringList{"OFF ✓", "LOW", "HIGH"}));

    // A patch that succeeds sends both model and thinkingLevel, and the repository takes on the
    // new model.
    runTask(state.updateSessionConfigAsync("m/a", "high"));
    const Json patch = gateway.requests("sessions.patch").value(0)["params"];
    EXPECT_EQ(patch["model"], "m/a");
    EXPECT_EQ(patch["thinkingLevel"], "high");
    EXPECT_EQ(repo.model(), QString("m/a"));
    // An empty level leaves thinkingLevel out of the patch entirely.
    runTask(state.updateSessionConfigAsync("m/b", ""));
    EXPECT_FALSE(gateway.requests("sessions.patch").value(1)["params"].contains("thinkingLevel"));
}

} // namespace
