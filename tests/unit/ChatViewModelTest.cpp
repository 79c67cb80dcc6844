/*
 * Tests ChatViewModel. It turns GatewayRepository signals (reply deltas, message events, session
 * updates, run ends) into rows of a ChatMessageListModel, sends text and attachments through the
 * repository, reports failures through Notices, and resolves media references against the selected
 * server. The fixture pairs a FakeGateway with a repository using a fixed identity, a
 * ServerRepository on temporary storage and a FakeSpeechSynthesis, all handed to the view model at
 * construction. ListChanges turns the list model's Qt signals into lines, so tests check which
 * rows changed and in what order. shown() renders the rows as strings. Incoming events wait for a
 * frame timer, and flushPending delivers them at once.
 */
#include "ui/view_model/ChatViewModel.h"

#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/FakeGateway.h"
#include "support/FakeSpeechSynthesis.h"
#include "support/QuickSessionFactory.h"
#include "support/RunTask.h"
#include "support/TempStorage.h"
#include "ui/view_model/Notices.h"
#include "util/DeviceIdentity.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds an assistant message with one text content, the shape most events here use.
ChatMessage assistant(const QString& id, const QString& text) {
    return ChatMessage{.id = id, .role = "assistant", .content = {ChatMessageContent{.text = text}}};
}

// What the chat list told its views, one line per change of rows in order: "insert 0 id", "update 1 id",
// "remove 2 id" ("typing" for the indicator), "set 3". A row told only that its group edge moved is left out.
class ListChanges {
public:
    // Connects to the list's signals with the list as context, so the handlers go away together
    // with the list.
    explicit ListChanges(ChatMessageListModel& list) : _list(list) {
        // rowsInserted fires after the rows exist, so describe reads the newly inserted message.
        QObject::connect(&list, &QAbstractItemModel::rowsInserted, &list, [this](const QModelIndex&, int first, int last) {
            for (int row = first; row <= last; ++row)
                _lines << "insert " + describe(row);
        });
        QObject::connect(&list, &QAbstractItemModel::dataChanged, &list,
                         [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                             // An empty role list means the whole row changed. A change naming
                             // roles is the group-edge notice that is left out.
                             if (roles.isEmpty())
                                 for (int row = from.row(); row <= to.row(); ++row)
                                     _lines << "update " + describe(row);
                         });
        // Uses the about-to-be-removed signal, because after removal the row could no longer be
        // read to name it.
        QObject::connect(&list, &QAbstractItemModel::rowsAboutToBeRemoved, &list,
                         [this](const QModelIndex&, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 _lines << "remove " + describe(row);
                         });
        // After a reset, only the new row count is recorded.
        QObject::connect(&list, &QAbstractItemModel::modelReset, &list,
                         [this] { _lines << QStringLiteral("set %1").arg(_list.rowCount()); });
    }
    // Returns the lines so far and clears them, so each call reports only what changed since the
    // previous one.
    QStringList take() { return std::exchange(_lines, {}); }

private:
    // Names a row by index and id, or "typing" for the indicator. at() requires the row to exist.
    QString describe(int row) const {
        const ChatDisplayMessage& m = _list.messages().at(row);
        return QStringLiteral("%1 %2").arg(row).arg(m.isTypingIndicator() ? QStringLiteral("typing") : m.id);
    }
    ChatMessageListModel& _list;
    QStringList _lines;
};

class ChatViewModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, '\x07'))));
        gateway.methods["chat.history"] = [](const Json& r) {
            return FakeGateway::ok(
                r, {{"sessionInfo", {{"thinkingOptions", {"off", "low", "high"}}, {"model", "m/b"}}},
                    {"messages", Json::array()}});
        };
        gateway.methods["sessions.list"] = [](const Json& r) {
            return FakeGateway::ok(r, {{"sessions", Json::array()}});
        };
    }

    void selectGateway() {
        servers.addServer(
            ServerConfig{.id = "1", .name = "gw", .host = "10.0.0.5", .port = 18789, .token = "t k"});
        servers.selectServer(servers.servers().first());
    }

    // Connects on loopback and waits up to 2 s for history to finish with model m/b, then flushes
    // so the connection's own changes are already applied.
    void connectGateway() {
        runTask(repo.connect(GatewayConnectConfig::fromServer(ServerConfig{
            .id = "1", .name = "gw", .host = "127.0.0.1", .port = gateway.port(), .token = "tok"})));
        ASSERT_TRUE(repo.connected());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !repo.historyLoading() && repo.model() == QString("m/b"); }, 2000));
        viewModel.flushPending();
    }

    // Renders rows as "author: text", and the Custom typing indicator as "typing".
    QStringList shown() {
        QStringList out;
        for (const ChatDisplayMessage& m : viewModel.messages()->messages())
            out << (m.kind == ChatDisplayMessage::Kind::Custom ? QStringLiteral("typing")
                                                               : m.authorId + ": " + m.text);
        return out;
    }

    // Order matters. Everything the view model takes is declared above it, so it exists first and
    // outlives the view model, which is destroyed first.
    TempStorage storage;
    FakeGateway gateway;
    ServerRepository servers{*storage};
    GatewayRepository repo;
    Notices notices;
    FakeSpeechSynthesis speech;
    ChatViewModel viewModel{repo, servers, notices, speech};
};

// Streams a reply as deltas at offsets, then checks that a frame coalesces them and that an offset
// inside the text cuts it back.
TEST_F(ChatViewModelTest, AStreamedReplyChangesTheListOncePerFrameWithItsNewestText) {
    ListChanges changes(*viewModel.messages());
    const auto grow = [&](QString& text, const QString& piece) {
        // The offset is the current length, so each delta appends: after 200 calls the text is 200
        // "x".
        emit repo.replyDelta(ChatReplyDelta{"reply", "run", text.size(), piece});
        text += piece;
    };
    QString text;
    for (int i = 0; i < 200; ++i)
        grow(text, "x");
    emit repo.messageEvent(assistant("other", "second message"));
    EXPECT_TRUE(shown().isEmpty()); // nothing before the frame

    // Waits for the frame timer rather than flushing. Nothing was shown before it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown().isEmpty(); }, 1000));
    // The 200 deltas and the other message become one insert each, in arrival order.
    EXPECT_EQ(changes.take(), (QStringList{"insert 0 reply", "insert 1 other"}));
    EXPECT_EQ(shown(), (QStringList{"assistant: " + text, "assistant: second message"}));

    for (int i = 0; i < 50; ++i)
        grow(text, "y");
    viewModel.flushPending();
    // Fifty more deltas to the same row become one update.
    EXPECT_EQ(changes.take(), QStringList{"update 0 reply"});
    EXPECT_EQ(shown().first(), "assistant: " + text);

    // A change that keeps only the start of the text: the rest is replaced.
    emit repo.replyDelta(ChatReplyDelta{"reply", "run", 3, "z"});
    // Offset 3 keeps the first three characters of the 250-character text and puts "z" after them.
    // With the end of the reply, the row reads "xxxz" in one update.
    emit repo.replyEnded("reply");
    viewModel.flushPending();
    EXPECT_EQ(changes.take(), QStringList{"update 0 reply"});
    EXPECT_EQ(shown().first(), "assistant: xxxz");
}

// A real send puts the echo and the indicator after the existing message a. Only a new id
// displaces the indicator.
TEST_F(ChatViewModelTest, TheTypingIndicatorGivesWayToNewMessagesOnly) {
    connectGateway();
    emit repo.messageEvent(assistant("a", "first"));
    runTask(viewModel.sendMessageAsync("question"));
    EXPECT_EQ(shown(), (QStringList{"assistant: first", "me: question", "typing"}));

    // Made after the send, so the send's own changes are not recorded.
    ListChanges changes(*viewModel.messages());
    emit repo.messageEvent(assistant("a", "first, grown"));
    viewModel.flushPending();
    EXPECT_EQ(shown(), (QStringList{"assistant: first, grown", "me: question", "typing"}));

    emit repo.messageEvent(assistant("b", "second"));
    viewModel.flushPending();
    // The indicator sat at row 2. It is removed, and b is inserted at that same row.
    EXPECT_EQ(changes.take(), (QStringList{"update 0 a", "remove 2 typing", "insert 2 b"}));
    EXPECT_EQ(shown(), (QStringList{"assistant: first, grown", "me: question", "assistant: second"}));
}

// A message waiting for its frame is dropped when a session update replaces the list.
TEST_F(ChatViewModelTest, ASessionUpdateReplacesTheListAndWhatWasWaiting) {
    emit repo.messageEvent(assistant("late", "from the old session"));
    emit repo.sessionUpdateEvent(
        {assistant("h1", "one"),
         ChatMessage{.id = "h2", .role = "user", .content = {ChatMessageContent{.text = "two"}}}});
    // Three frames give a dropped message time to show if it had survived.
    QTest::qWait(3 * ChatViewModel::kFrameMs);
    EXPECT_EQ(shown(), (QStringList{"assistant: one", "me: two"}));
}

TEST_F(ChatViewModelTest, SendingAbortsTheRunningReplyAndTheEndOfTheRunRemovesTheIndicator) {
    connectGateway();
    QSignalSpy requests(&gateway, &FakeGateway::requestReceived);

    // Whitespace-only text sends nothing.
    runTask(viewModel.sendMessageAsync("   "));
    EXPECT_TRUE(gateway.requests("chat.send").isEmpty());

    // The text is trimmed. The echo and the indicator show without a flush.
    runTask(viewModel.sendMessageAsync("hello "));
    ASSERT_EQ(gateway.requests("chat.send").size(), 1);
    EXPECT_EQ(gateway.requests("chat.send")[0]["params"]["message"], "hello");
    EXPECT_TRUE(viewModel.running());
    EXPECT_EQ(shown(), (QStringList{"me: hello", "typing"}));
    const QString firstRun = repo.runId();

    // A send during a run aborts that run by its id first.
    runTask(viewModel.sendMessageAsync("again"));
    ASSERT_EQ(gateway.requests("chat.abort").size(), 1);
    EXPECT_EQ(gateway.requests("chat.abort")[0]["params"]["runId"], toStd(firstRun));
    const QStringList order = [&] {
        QStringList methods;
        for (const QList<QVariant>& r : requests)
            methods << r.first().toString();
        return methods;
    }();
    // Compares positions in the gateway's received order: the abort must come before the last
    // send.
    EXPECT_LT(order.indexOf("chat.abort"), order.lastIndexOf("chat.send"));

    // A delta for the current run shows as assistant text. The final event ends the run and
    // removes the indicator.
    gateway.sendChatEvent({{"runId", toStd(repo.runId())}, {"state", "delta"}, {"deltaText", "Hi"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown().contains("assistant: Hi"); }, 2000));
    gateway.sendChatEvent({{"runId", toStd(repo.runId())}, {"state", "final"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewModel.running(); }, 2000));
    EXPECT_FALSE(shown().contains("typing"));
}

// The second send must wait until the gateway answers the abort. Sending earlier would put text
// into the run being ended.
TEST_F(ChatViewModelTest, TextSentWhileAReplyRunsGoesOutOnlyOnceTheAbortIsAnswered) {
    connectGateway();
    runTask(viewModel.sendMessageAsync("first"));
    const QString firstRun = repo.runId();
    // The gateway holds its answer to the abort until the test gives it.
    std::optional<Json> abort;
    // Returning nullopt makes the fake keep the request without answering it. The request is
    // captured so the test can answer it later.
    gateway.methods["chat.abort"] = [&](const Json& r) -> std::optional<Json> {
        abort = r;
        return std::nullopt;
    };
    // Started but not awaited, so the test can see what it does while the abort is unanswered.
    QCoro::Task<void> sending = viewModel.sendMessageAsync("second");
    ASSERT_TRUE(QTest::qWaitFor([&] { return abort.has_value(); }, 2000));
    EXPECT_EQ((*abort)["params"]["runId"], toStd(firstRun));
    // A pause long enough for an early send to reach the gateway if the view model did not wait.
    QTest::qWait(100);
    EXPECT_EQ(gateway.requests("chat.send").size(), 1) << "sent into the run the abort is ending";

    // Answering the abort by hand releases the waiting send, which then starts a new run.
    gateway.send(FakeGateway::ok(*abort, Json::object()));
    runTask(std::move(sending));
    ASSERT_EQ(gateway.requests("chat.send").size(), 2);
    EXPECT_EQ(gateway.requests("chat.send")[1]["params"]["message"], "second");
    EXPECT_NE(repo.runId(), firstRun);
    EXPECT_TRUE(viewModel.running());
}

TEST_F(ChatViewModelTest, AReplyWhoseRunEndsBeforeTheFrameShowsItsLastText) {
    // The deltas and the end of the run reach the repository together, before the list's next frame: the
    // repository has forgotten the run by the time the frame comes.
    const Json said = {{"role", "assistant"}, {"content", {{{"type", "text"}, {"text", "Hello"}}}}};
    const Json grown = {{"role", "assistant"}, {"content", {{{"type", "text"}, {"text", "Hello, world"}}}}};
    // Each case pairs an end-of-run event with the last row expected once the run is over.
    const struct {
        const char* name;
        Json end;
        QString shownAtTheEnd;
    } cases[] = {
        {"final repeating the streamed text", {{"state", "final"}, {"message", said}}, "assistant: Hello"},
        {"final with more text", {{"state", "final"}, {"message", grown}}, "assistant: Hello, world"},
        {"final without a message", {{"state", "final"}}, "assistant: Hello"},
        {"aborted", {{"state", "aborted"}}, "assistant: Hello"},
    };
    connectGateway();
    // The cases share one connection in turn. Each run adds one bubble, so assistant rows
    // accumulate.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runTask(viewModel.sendMessageAsync(QString::fromUtf8(c.name)));
        const std::string run = toStd(repo.runId());
        // Two deltas, "Hel" and "lo", stream "Hello" before the end event.
        gateway.sendChatEvent({{"runId", run}, {"state", "delta"}, {"deltaText", "Hel"}});
        gateway.sendChatEvent({{"runId", run}, {"state", "delta"}, {"deltaText", "lo"}});
        // The case's end event is copied, and the current run id is added to it.
        Json end = c.end;
        end["runId"] = run;
        gateway.sendChatEvent(end);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !viewModel.running(); }, 2000));
        // Two frames, so the frame after the end of the run has surely come.
        QTest::qWait(2 * ChatViewModel::kFrameMs);
        EXPECT_EQ(shown().last(), c.shownAtTheEnd);
        // The case's index plus one: the third case expects three assistant rows.
        EXPECT_EQ(shown().filter(QStringLiteral("assistant: ")).size(), &c - cases + 1); // one bubble per run
    }
}

TEST_F(ChatViewModelTest, AnAttachmentOverTheGatewaysLimitsIsRefusedBeforeAnythingIsSent) {
    // The gateway's hello sets the limits: 4 MiB per message, 3 MiB per file and 1 MiB per
    // picture.
    constexpr qint64 kMiB = 1024 * 1024;
    gateway.hello["policy"]["maxPayload"] = 4 * kMiB;
    gateway.hello["policy"]["attachments"] = {{"maxBytes", 3 * kMiB}, {"maxImageBytes", kMiB}};
    connectGateway();
    QTemporaryDir dir;
    // Writes a file of the given size filled with 'k' and returns its local URL.
    const auto fileOf = [&](const QString& name, qint64 bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'k'));
        return QUrl::fromLocalFile(file.fileName());
    };
    // Sizes are in MiB: 1.5 for a picture exceeds the 1 MiB picture limit, 1.5 for a file is under
    // 3, and 3.5 exceeds 3. At 3 exactly, base64 grows the file by 4/3 to 4 MiB, which fills the 4
    // MiB frame by itself.
    const struct {
        const char* name;
        QString kind;
        QUrl file;
        QString refusal; // empty: sent
    } cases[] = {
        {"picture over the picture ceiling", "image", fileOf("big.png", 3 * kMiB / 2),
         "图片过大（1.5 MB），网关允许的上限为 1 MB"},
        {"file under the file ceiling", "file", fileOf("big.bin", 3 * kMiB / 2), ""},
        {"file over the file ceiling", "file", fileOf("huge.bin", 7 * kMiB / 2),
         "文件过大（3.5 MB），网关允许的上限为 3 MB"},
        // At the file ceiling, but its base64 alone fills the whole frame.
        {"file whose frame is over the payload limit", "file", fileOf("wide.bin", 3 * kMiB),
         "消息过大（约 4.0 MB），超出网关单条消息的上限 4 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts taken before each case, so each case checks only its own effect.
        const qsizetype sentBefore = gateway.requests("chat.send").size();
        const qsizetype shownBefore = shown().size();
        runTask(viewModel.sendAttachmentAsync(c.kind, c.file));
        viewModel.flushPending();
        if (c.refusal.isEmpty()) {
            ASSERT_EQ(gateway.requests("chat.send").size(), sentBefore + 1);
            // A sent attachment carries its kind as the type of its first attachment.
            EXPECT_EQ(gateway.requests("chat.send").last()["params"]["attachments"][0]["type"], toStd(c.kind));
            continue;
        }
        EXPECT_EQ(notices.text(), c.refusal);
        EXPECT_EQ(notices.kind(), Notices::Error);
        EXPECT_EQ(gateway.requests("chat.send").size(), sentBefore);
        EXPECT_EQ(shown().size(), shownBefore); // no echo of a message that never went out
    }
}

TEST_F(ChatViewModelTest, FailuresOfSendResetAndSettingsAreShown) {
    connectGateway();
    // From here the gateway fails every send and every patch.
    gateway.methods["chat.send"] = [](const Json& r) {
        return FakeGateway::error(r, "UNAVAILABLE", "model offline");
    };
    gateway.methods["sessions.patch"] = [](const Json& r) {
        return FakeGateway::error(r, "INVALID_REQUEST", "bad model");
    };

    runTask(viewModel.sendMessageAsync("hello"));
    // The gateway's error message is shown as an Error notice.
    EXPECT_EQ(notices.text(), "model offline");
    EXPECT_EQ(notices.kind(), Notices::Error);
    EXPECT_EQ(shown(), QStringList{"me: hello"}); // the echo stays, no indicator

    // Reset is sent as "/reset". After the flush only its echo is left.
    runTask(viewModel.resetConversationAsync());
    ASSERT_EQ(gateway.requests("chat.send").size(), 2);
    EXPECT_EQ(gateway.requests("chat.send")[1]["params"]["message"], "/reset");
    viewModel.flushPending();
    EXPECT_EQ(shown(), QStringList{"me: /reset"});

    runTask(viewModel.updateSessionConfigAsync("m/a", "low"));
    EXPECT_EQ(notices.text(), "bad model");
    // The patch was refused, so the model stays m/b.
    EXPECT_EQ(repo.model(), QString("m/b"));
}

TEST_F(ChatViewModelTest, ModelAndThinkingMenus) {
    connectGateway();
    // Rows a gateway would not list (fields missing, of the wrong type) are sent all the same.
    gateway.methods["models.list"] = [this](const Json& r) {
        return gateway.answerOutOfProtocol(FakeGateway::ok(r, {{"models",
                                                                {{{"id", "m/a"}, {"name", "Model A"}},
                                                                 {{"id", "m/b"}},
                                                                 {{"name", "Nameless"}},
                                                                 Json::object(),
                                                                 5,
                                                                 "m/c"}}}));
    };
    // The entries arrive through the modelOptionsReady signal once the models.list answer comes
    // in.
    QSignalSpy ready(&viewModel, &ChatViewModel::modelOptionsReady);
    viewModel.showModelOptions();
    ASSERT_TRUE(ready.wait(2000));
    const QVariantList entries = ready.first().first().toList();
    QStringList labels;
    for (const QVariant& e : entries)
        labels << e.toMap().value("label").toString() + (e.toMap().value("checked").toBool() ? " ✓" : "");
    // Name over id, the current model m/b checked. The six rows give four entries, ending with one
    // fixed label.
    EXPECT_EQ(labels, (QStringList{"Model A", "m/b ✓", "Nameless", "未知模型"}));

    const QVariantList levels = viewModel.thinkingMenuEntries();
    QStringList levelLabels;
    for (const QVariant& e : levels)
        levelLabels << e.toMap().value("label").toString() +
                           (e.toMap().value("checked").toBool() ? " ✓" : "");
    // History's thinking options in upper case, with OFF checked.
    EXPECT_EQ(levelLabels, (QStringList{"OFF ✓", "LOW", "HIGH"}));

    // A successful patch carries both fields and updates the repository's model.
    runTask(viewModel.updateSessionConfigAsync("m/a", "high"));
    const Json patch = gateway.requests("sessions.patch").value(0)["params"];
    EXPECT_EQ(patch["model"], "m/a");
    EXPECT_EQ(patch["thinkingLevel"], "high");
    EXPECT_EQ(repo.model(), QString("m/a"));
    // An empty level leaves thinkingLevel out of the patch.
    runTask(viewModel.updateSessionConfigAsync("m/b", ""));
    EXPECT_FALSE(gateway.requests("sessions.patch").value(1)["params"].contains("thinkingLevel"));
}

// An image content that is an artifact reference becomes an image row. A plain path becomes a file
// row.
TEST_F(ChatViewModelTest, PicturesOfTheGatewayShowFromTheirArtifactsOrAsFilesWithoutOne) {
    // A server must be selected so the view model has somewhere to point media references.
    selectGateway();
    emit repo.sessionUpdateEvent(
        {ChatMessage{.id = "g",
                     .role = "assistant",
                     .content = {ChatMessageContent{.type = "image", .text = "openclaw-artifact:img-1"},
                                 ChatMessageContent{.type = "image", .text = "out/chart.png"}}}});
    const ChatDisplayMessage& artifact = viewModel.messages()->messages().value(0);
    // The artifact row gets an image display URL with the "image" scheme.
    EXPECT_EQ(kindName(artifact.kind), "image");
    EXPECT_EQ(viewModel.displayUrl(artifact.source).scheme(), "image");
    const ChatDisplayMessage& placeholder = viewModel.messages()->messages().value(1);
    EXPECT_EQ(kindName(placeholder.kind), "file");
    // The path row is shown as a file named after the last segment of the path.
    EXPECT_EQ(placeholder.fileName, "chart.png");
}

TEST_F(ChatViewModelTest, MediaUrlsKeepWebAddressesAndPointEverythingElseAtTheGateway) {
    // With no server selected, a reference comes back unchanged.
    EXPECT_EQ(viewModel.resolveMediaUrl("out/a.pdf"), "out/a.pdf");
    selectGateway();
    // http and https addresses in any letter case, and artifact references, pass through. Every
    // other reference, file: and ftp: included, becomes the selected server's media endpoint, with
    // the reference percent-encoded as its source: "out/a.pdf" becomes source=out%2Fa.pdf.
    const struct {
        QString reference;
        QString expected;
    } cases[] = {
        {"https://example.com/a.pdf", "https://example.com/a.pdf"},
        {"HTTPS://example.com/a.pdf", "HTTPS://example.com/a.pdf"},
        {"http://example.com/a.pdf", "http://example.com/a.pdf"},
        {"openclaw-artifact:a1", "openclaw-artifact:a1"},
        {"out/a.pdf", "http://10.0.0.5:18789/__openclaw__/assistant-media?source=out%2Fa.pdf"},
        {"file:///etc/passwd", "http://10.0.0.5:18789/__openclaw__/assistant-media?source=file%3A%2F%2F%2Fetc%2Fpasswd"},
        {"ftp://example.com/a", "http://10.0.0.5:18789/__openclaw__/assistant-media?source=ftp%3A%2F%2Fexample.com%2Fa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(viewModel.resolveMediaUrl(c.reference), c.expected) << c.reference.toStdString();
}

} // namespace
