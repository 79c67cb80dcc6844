/*
 * Tests the chat screen of the app connected to the scripted gateway that GatewayShellTest
 * provides. Tests feed it a history, chat and agent events, or connection failures, then check the
 * bubbles, tool rows, menus and banners on screen and the requests the gateway received. Tests
 * that need history set it and then call repo().switchSession() to load it. The fixture's helpers
 * read a bubble's blocks and search below a given item.
 */
#include "app/Logging.h"
#include "app/Providers.h"
#include "data/repository/GatewayRepository.h"
#include "support/GatewayShellTest.h"
#include "support/MediaServer.h"
#include "support/RunTask.h"
#include "ui/view_model/ChatViewModel.h"
#include "ui/view_model/CodeChunkModel.h"
#include "ui/view_model/Notices.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <functional>

namespace {

// Fixture helpers shared by the chat screen tests, built on the driver and the base fixture.
class ChatScreenTest : public GatewayShellTest {
protected:
    // The bubble's markdown as shown: its blocks, a blank line between them.
    QString bubbleText(const QString& messageId) {
        // A missing bubble gives a marker string, so a failed comparison shows the marker instead
        // of crashing on null.
        QQuickItem* bubble = driver->waitFor("message:" + messageId);
        if (!bubble)
            return QStringLiteral("<no bubble>");
        QStringList shown;
        // Only children that carry a "block" property count. For example, blocks "a" and "b" give
        // "a\n\nb".
        for (QQuickItem* block : driver->find("bubbleBlocks", bubble)->childItems())
            if (block->property("block").isValid())
                shown << block->property("block").toString();
        return shown.join("\n\n");
    }
    QQuickItem* input() { return driver->find("composerInput"); }
    // Every item of that name below within, in tree order.
    static QList<QQuickItem*> findAll(const QString& objectName, QQuickItem* within) {
        QList<QQuickItem*> found;
        for (QQuickItem* child : within->childItems()) {
            if (child->objectName() == objectName)
                found << child;
            found << findAll(objectName, child);
        }
        return found;
    }
    // False both when no item has the name and when the item is hidden.
    bool shown(const QString& objectName) {
        QQuickItem* item = driver->find(objectName);
        return item && item->isVisible();
    }
};

TEST_F(ChatScreenTest, EnterSendsShiftEnterBreaksTheLineAndStopEndsTheRun) {
    EXPECT_TRUE(shown("chatEmpty"));
    clickOn("composerInput");
    // Return in an empty composer sends nothing.
    press(Qt::Key_Return);
    EXPECT_TRUE(gateway.requests("chat.send").isEmpty()); // nothing typed, nothing sent

    type("line one");
    // Shift+Return inserts a line break instead of sending.
    press(Qt::Key_Return, Qt::ShiftModifier);
    type("line two");
    EXPECT_EQ(input()->property("text").toString(), "line one\nline two");
    EXPECT_TRUE(gateway.requests("chat.send").isEmpty());

    press(Qt::Key_Return);
    // The send reaches the gateway asynchronously, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.requests("chat.send").size() == 1; }));
    EXPECT_EQ(gateway.requests("chat.send")[0]["params"]["message"], "line one\nline two");
    EXPECT_EQ(input()->property("text").toString(), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("typingIndicator"); }));
    // The indicator is listed as a row of its own after the sent message.
    EXPECT_EQ(shownMessages(), (QStringList{"me: line one\nline two", "typing"}));
    EXPECT_FALSE(shown("chatEmpty"));

    // While the run lasts, stop replaces send.
    EXPECT_TRUE(shown("stopButton"));
    EXPECT_FALSE(shown("sendButton"));
    // Stream events are addressed to the current run by its id.
    const QString run = repo().runId();
    // The two deltas are appended in order: "Hel" + "lo **there**" gives "Hello **there**".
    gateway.sendChatEvent({{"runId", toStd(run)}, {"state", "delta"}, {"deltaText", "Hel"}});
    gateway.sendChatEvent({{"runId", toStd(run)}, {"state", "delta"}, {"deltaText", "lo **there**"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownMessages().contains("assistant: Hello **there**"); }));
    EXPECT_EQ(shownMessages().size(), 2) << "the reply grows in one bubble and replaces the indicator";
    shoot("chat-streamed-reply");

    clickOn("stopButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.requests("chat.abort").size() == 1; }));
    // The abort names the same run that the deltas belonged to.
    EXPECT_EQ(gateway.requests("chat.abort")[0]["params"]["runId"], toStd(run));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("sendButton"); }));
    EXPECT_FALSE(shown("stopButton"));
}

TEST_F(ChatScreenTest, TheTypingIndicatorGoesWhenTheRunEndsWithoutAReply) {
    clickOn("composerInput");
    type("ping");
    clickOn("sendButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("typingIndicator"); }));
    // An error state ends the run with no reply text, so only the user's message remains.
    gateway.sendChatEvent({{"runId", toStd(repo().runId())}, {"state", "error"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("typingIndicator"); }));
    EXPECT_EQ(shownMessages(), QStringList{"me: ping"});
    EXPECT_TRUE(shown("sendButton"));
}

TEST_F(ChatScreenTest, HistoryShowsToolCallsUnknownPartsTextAndFiles) {
    // One user text and one assistant text whose second line is a MEDIA: path.
    history = Json::array({
        {{"id", "u1"}, {"role", "user"}, {"content", {{{"type", "text"}, {"text", "看看这个"}}}}},
        {{"id", "a1"},
         {"role", "assistant"},
         {"content", {{{"type", "text"}, {"text", "报告在这里\nMEDIA: /srv/out/report.pdf"}}}}},
    });
    // The history reader keeps only the parts it knows: tool calls and others arrive as events.
    repo().switchSession();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownMessages().size() == 3; }));
    // The MEDIA: line is taken out of the text and shown as a separate file bubble, so two entries
    // give three bubbles.
    EXPECT_EQ(shownMessages(),
              (QStringList{"me: 看看这个", "assistant: 报告在这里", "assistant: [file] report.pdf"}));
    EXPECT_EQ(bubbleText("u1"), "看看这个");
    // The file bubble's id is the message id with a "#media1" suffix.
    EXPECT_NE(driver->waitFor("message:a1#media1"), nullptr);

    // Events are emitted on the repository directly, bypassing history.
    emit repo().messageEvent(
        ChatMessage{.id = "t1", .role = "assistant", .content = {ChatMessageContent{.type = "toolCall"}}});
    emit repo().messageEvent(
        ChatMessage{.id = "x1", .role = "assistant", .content = {ChatMessageContent{.type = "reasoning"}}});
    // A tool call without details reads "Tool Call". An unknown part type reads "未知内容".
    EXPECT_EQ(bubbleText("t1"), "Tool Call");
    EXPECT_EQ(bubbleText("x1"), "未知内容");
}

// The tool calls of a reply as rows: the tool, what it ran, how it ended; a click opens its output, folded when
// long; many calls start folded under a summary of their kinds.
TEST_F(ChatScreenTest, ToolCallsShowAsRowsThatOpenOnTheirOutput) {
    QStringList lines;
    // Thirty lines make the output longer than the twelve shown before it is expanded.
    for (int i = 1; i <= 30; ++i)
        lines << QString("line %1").arg(i);
    const auto call = [](const char* id, const char* name, const Json& arguments) {
        return Json{{"type", "toolCall"}, {"id", id}, {"name", name}, {"arguments", arguments}};
    };
    // A result is tied to its call by toolCallId. isError marks the call as failed.
    const auto result = [](const char* id, const std::string& text, bool error = false) {
        return Json{{"role", "toolResult"}, {"toolCallId", id}, {"isError", error},
                    {"content", {{{"type", "text"}, {"text", text}}}}};
    };
    history = Json::array({
        {{"id", "u1"}, {"role", "user"}, {"content", "跑一下"}},
        {{"id", "a1"},
         {"role", "assistant"},
         {"content", {call("c1", "exec", {{"command", "make -j2 all"}}), call("c2", "read", {{"path", "/etc/shadow"}})}}},
        result("c1", toStd(lines.join('\n'))),
        result("c2", "EACCES", true),
        {{"id", "a2"},
         {"role", "assistant"},
         {"content", {call("d1", "exec", {{"command", "ls"}}), call("d2", "read", {{"path", "a"}}),
                      call("d3", "exec", {{"command", "pwd"}}), call("d4", "read", {{"path", "b"}}),
                      call("d5", "exec", {{"command", "id"}})}}},
        {{"id", "a3"}, {"role", "assistant"}, {"content", {{{"type", "text"}, {"text", "好了"}}}}},
    });
    repo().switchSession();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownMessages().size() == 4; }))
        << shownMessages().join(" | ").toStdString();
    // Both calls of a1 make one "tools" row group. exec ends [done], and read ends [failed]
    // because its result had isError.
    EXPECT_EQ(shownMessages()[1], "tools: exec make -j2 all [done], read /etc/shadow [failed]");

    QQuickItem* first = driver->waitFor("message:a1#tools");
    ASSERT_NE(first, nullptr);
    // Rows are searched only within a1's tool group, so a2's rows cannot be counted.
    const QList<QQuickItem*> rows = findAll("toolCallRow", first);
    ASSERT_EQ(rows.size(), 2);
    const auto part = [&](QQuickItem* row, const char* name) {
        return driver->find(name, row)->property("text").toString();
    };
    EXPECT_EQ(part(rows[0], "toolName"), "exec");
    EXPECT_EQ(part(rows[0], "toolDetail"), "make -j2 all");
    EXPECT_EQ(part(rows[0], "toolStatus"), "完成");
    EXPECT_EQ(part(rows[1], "toolStatus"), "失败");

    // Closed until clicked; then the first lines, and the rest on request.
    QQuickItem* output = driver->find("toolOutput", rows[0]->parentItem());
    // The output exists but stays hidden until its row is clicked.
    EXPECT_FALSE(output->isVisible());
    ASSERT_TRUE(driver->click(rows[0]));
    ASSERT_TRUE(QTest::qWaitFor([&] { return output->isVisible(); }));
    // Only the first 12 of the 30 lines show at first.
    EXPECT_EQ(output->property("text").toString(), lines.mid(0, 12).join('\n'));
    QQuickItem* more = driver->find("toolOutputMore", rows[0]->parentItem());
    // The button counts all 30 lines, not only the hidden ones.
    EXPECT_EQ(more->property("text").toString(), "展开全部（共 30 行）");
    ASSERT_TRUE(driver->click(more));
    EXPECT_TRUE(QTest::qWaitFor([&] { return output->property("text").toString() == lines.join('\n'); }));
    // Once everything is shown, the expand button hides.
    EXPECT_FALSE(more->isVisible());
    ASSERT_TRUE(driver->click(rows[1]));
    // The failed call's output is its error text.
    EXPECT_TRUE(QTest::qWaitFor([&] { return part(rows[1]->parentItem(), "toolOutput") == "EACCES"; }));

    // Five calls: folded under what they were.
    QQuickItem* many = driver->waitFor("message:a2#tools");
    ASSERT_NE(many, nullptr);
    QQuickItem* summary = driver->find("toolCallSummary", many);
    EXPECT_TRUE(summary->isVisible());
    // d1 to d5 are three exec and two read calls, counted by kind.
    EXPECT_EQ(summary->property("text").toString(), "▸ 3 条命令 · 2 次读取");
    // While folded, no rows exist at all.
    EXPECT_TRUE(findAll("toolCallRow", many).isEmpty());
    ASSERT_TRUE(driver->click(summary));
    EXPECT_TRUE(QTest::qWaitFor([&] { return findAll("toolCallRow", many).size() == 5; }));
    // Gives the expanded rows time to lay out before the shot.
    QTest::qWait(300);
    shoot("chat-tool-rows");
}

// What a bubble shows of its group: "name" above the first of a run of one author, "avatar" beside the last.
TEST_F(ChatScreenTest, NamesOpenAndAvatarsCloseEachAuthorsRunAsItGrows) {
    const auto marks = [&](const QString& id) {
        QQuickItem* bubble = driver->waitFor("message:" + id);
        if (!bubble)
            return QStringLiteral("<no bubble>");
        QStringList out;
        // "name" and "avatar" are reported from whichever of the two items are visible.
        if (driver->find("authorName", bubble)->isVisible())
            out << "name";
        if (driver->find("avatar", bubble)->isVisible())
            out << "avatar";
        return out.join(' ');
    };
    // The role comes from the id's first letter: u1 is the user, a1 and a2 the assistant.
    for (const char* id : {"u1", "a1", "a2"})
        history.push_back({{"id", id},
                           {"role", id[0] == 'u' ? "user" : "assistant"},
                           {"content", {{{"type", "text"}, {"text", id}}}}});
    repo().switchSession();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownMessages().size() == 3; }));
    // u1 is a run of one, so it shows both marks.
    EXPECT_EQ(marks("u1"), "name avatar");
    // a1 opens the assistant's run and a2 closes it.
    EXPECT_EQ(marks("a1"), "name");
    EXPECT_EQ(marks("a2"), "avatar");

    // The reply that continues the run takes the avatar from the bubble above it.
    emit repo().messageEvent(
        ChatMessage{.id = "a3", .role = "assistant", .content = {ChatMessageContent{.text = "a3"}}});
    // Appending a3 makes a3 the run's last bubble, so a2 loses its avatar while a1 keeps the name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return marks("a3") == "avatar"; }));
    EXPECT_EQ(marks("a2"), "");
    EXPECT_EQ(marks("a1"), "name");
}

// Every cell of a table is as tall as its text: a long one wraps within its column onto lines of its own.
TEST_F(ChatScreenTest, TableCellsThatWrapShowAllTheirLines) {
    // Eight characters repeated 12 times gives 96 characters, enough to need several lines in its
    // column.
    const QString longCell = QString("很长的说明文字，").repeated(12);
    emit repo().messageEvent(
        ChatMessage{.id = "table",
                    .role = "assistant",
                    .content = {ChatMessageContent{.text = "| 名称 | 说明 |\n|---|---|\n| 甲 | " + longCell +
                                                           " |\n| 乙 | 短 |"}}});
    QQuickItem* bubble = driver->waitFor("message:table");
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(driver->waitFor("tableGrid", bubble), nullptr);
    QList<QQuickItem*> cells;
    // A recursive walk that keeps only visible cells.
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == "tableCell" && child->isVisible())
                cells << child;
            collect(child);
        }
    };
    const auto text = [&](QQuickItem* cell) { return driver->find("tableCellText", cell); };
    // Laid out again once the wrapped cell knows its height.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The list is rebuilt on each poll, because cells can be replaced while the table lays out
        // again.
        cells.clear();
        collect(bubble);
        return cells.size() == 6 && std::all_of(cells.cbegin(), cells.cend(), [&](QQuickItem* cell) {
                   // Each cell must be at least 12 taller than its text's implicit height. The 0.5
                   // allows for rounding.
                   return cell->height() + 0.5 >= text(cell)->implicitHeight() + 12;
               });
    })) << cells.size();
    const auto wrapped = std::find_if(cells.cbegin(), cells.cend(), [&](QQuickItem* cell) {
        return text(cell)->property("text").toString() == longCell;
    });
    const auto oneLine = std::find_if(cells.cbegin(), cells.cend(), [&](QQuickItem* cell) {
        return text(cell)->property("text").toString() == "短";
    });
    ASSERT_NE(wrapped, cells.cend());
    ASSERT_NE(oneLine, cells.cend());
    // Twice the one-line height minus 1 means the long cell took at least two lines.
    EXPECT_GE(text(*wrapped)->implicitHeight(), 2 * text(*oneLine)->implicitHeight() - 1);
    // The text must fit 20 inside its cell's width.
    EXPECT_LE(text(*wrapped)->width(), (*wrapped)->width() - 20 + 0.5) << "the text stays inside its column";
}

// Global because the message handler below is a capture-less lambda passed as a function pointer,
// so it cannot capture the test's list.
QStringList* capturedLog = nullptr;

// With diagnostics on, nothing a reply names on a private host is fetched without a click (markdown and HTML
// pictures, a history entry's media path, an agent event's media URL), and the gateway's token reaches no
// log.
TEST_F(ChatScreenTest, NothingAReplyNamesIsFetchedUnaskedAndNoTokenReachesALog) {
    MediaServer elsewhere;
    // Any request that does reach this server gets 404, but its path is still recorded.
    elsewhere.status = 404;
    QStringList log;
    capturedLog = &log;
    // Debug logging is on, so every log path in the app is exercised.
    Logging::configure("debug");
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            if (capturedLog)
                *capturedLog << m;
        });
    // The guard puts back the handler and logging however the test ends, including an early return
    // from a failed ASSERT.
    const auto restore = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        capturedLog = nullptr;
        Logging::configure("");
    });

    // A markdown picture, an HTML img, a relative MEDIA: path and a user entry's MediaPath, all on
    // the local server.
    history = Json::array({
        {{"id", "a1"},
         {"role", "assistant"},
         {"content",
          {{{"type", "text"},
            {"text", toStd("看图 ![chart](" + elsewhere.url("/md.png") + ") <img src=\"" +
                           elsewhere.url("/html.png") + "\">\nMEDIA:./shot.png")}}}}},
        {{"id", "u1"},
         {"role", "user"},
         {"content", "photo"},
         {"MediaType", "image/png"},
         {"MediaPath", toStd(elsewhere.url("/path.png"))}},
    });
    repo().switchSession();
    // Four bubbles: the assistant text, its shot.png file, the user's photo text and its path.png
    // file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownMessages().size() == 4; }));
    // The agent event's media URL adds a fifth bubble.
    gateway.sendAgentEvent({{"runId", "run-elsewhere"},
                            {"stream", "assistant"},
                            {"data", {{"mediaUrls", {toStd(elsewhere.url("/agent.png"))}}}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownMessages().size() == 5; }))
        << shownMessages().join(" | ").toStdString();
    const QStringList shown = shownMessages();
    // The markdown picture is shown as link text without its "!", and the img tag stays as text.
    EXPECT_EQ(shown[0], "assistant: 看图 [chart](" + elsewhere.url("/md.png") + ") <img src=\"" +
                            elsewhere.url("/html.png") + "\">");
    // A picture on the gateway's host without an artifact id would want the gateway's shared secret: a file
    // bubble names it instead.
    EXPECT_EQ(shown.mid(1), (QStringList{"assistant: [file] shot.png", "me: photo", "me: [file] path.png",
                                         "assistant: [file] agent.png"}));
    // Leaves time for any fetch to arrive before the server's paths are checked.
    QTest::qWait(300);
    EXPECT_TRUE(elsewhere.paths.isEmpty()) << elsewhere.paths.join(' ').toStdString();
    // A non-empty log shows that the token check below actually had lines to inspect.
    ASSERT_FALSE(log.isEmpty()); // diagnostics were on
    for (const QString& line : log)
        EXPECT_FALSE(line.contains("token=tok")) << line.toStdString();
}

// Prose wraps inside the bubble; code keeps its lines and scrolls sideways within the bubble instead.
TEST_F(ChatScreenTest, ALongCodeLineScrollsInsideItsBubble) {
    // A line of more than 200 characters, far wider than the bubble.
    const QString longLine = "    return None  # " + QString(200, u'x');
    history = Json::array({{{"id", "a1"},
                            {"role", "assistant"},
                            {"content",
                             {{{"type", "text"},
                               {"text", toStd("Intro " + QString(80, u'字') + "\n\n```python\ndef f():\n" +
                                              longLine + "\n```\n\nEnd")}}}}}});
    repo().switchSession();
    QQuickItem* bubble = driver->waitFor("message:a1");
    ASSERT_NE(bubble, nullptr);
    // The bubble's blocks keep the code's fences and language.
    EXPECT_EQ(bubbleText("a1"),
              "Intro " + QString(80, u'字') + "\n\n```python\ndef f():\n" + longLine + "\n```\n\nEnd");
    QQuickItem* card = driver->find("textBubble", bubble);
    const auto rightEdge = [](QQuickItem* item) { return item->mapToScene({item->width(), 0}).x(); };
    // Both the prose and the code panel end at or before the card's right edge.
    for (const char* part : {"bubbleText", "codeBlock"}) {
        QQuickItem* item = driver->find(part, bubble);
        ASSERT_NE(item, nullptr) << part;
        EXPECT_LE(rightEdge(item), rightEdge(card)) << part;
    }
    QQuickItem* lines = driver->find("codeLines", bubble);
    // The code lines scroll on their own, and their content is wider than their view.
    EXPECT_TRUE(lines->property("interactive").toBool());
    EXPECT_GT(lines->property("contentWidth").toReal(), lines->width());

    // The panel's button copies the code alone, without its fences.
    clickOn("copyCode", bubble);
    // The copy holds the code without fences or language.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "def f():\n" + longLine);
    EXPECT_EQ(notices().text(), "Copied: def f():\n" + longLine);
}

// A reply of thousands of lines is laid out in bounded pieces: a long code block as chunks of rows of which
// only those near the view are made (its copy button still copies all of it), a long paragraph of links as
// several texts.
TEST_F(ChatScreenTest, ALongReplyIsLaidOutInBoundedPiecesNearTheView) {
    QString code;
    for (int i = 0; i < 3000; ++i)
        code += QStringLiteral("line %1 of the code\n").arg(i);
    code.chop(1);
    QString links;
    // Three hundred link lines in one paragraph.
    for (int i = 0; i < 300; ++i)
        links += QStringLiteral("[链接 %1](https://example.com/docs/%1)\n").arg(i);
    history = Json::array({
        {{"id", "a1"},
         {"role", "assistant"},
         {"content", {{{"type", "text"}, {"text", toStd("```\n" + code + "\n```")}}}}},
        {{"id", "a2"}, {"role", "assistant"}, {"content", {{{"type", "text"}, {"text", toStd(links)}}}}},
    });
    repo().switchSession();
    QQuickItem* codeBubble = driver->waitFor("message:a1");
    QQuickItem* linksBubble = driver->waitFor("message:a2");
    ASSERT_TRUE(codeBubble && linksBubble);
    QQuickItem* list = driver->find("chatList");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("atYEnd").toBool(); }));

    const QList<QQuickItem*> paragraphs = findAll("bubbleText", linksBubble);
    // 300 / 32 in integer division is 9, so there must be at least 9 texts of at most 32 line
    // breaks each.
    EXPECT_GE(paragraphs.size(), 300 / 32);
    for (QQuickItem* paragraph : paragraphs)
        EXPECT_LE(paragraph->property("text").toString().count(u'\n'), 32);

    // The code block is as tall as all its rows, though few of them are made.
    QQuickItem* panel = driver->find("codeBlock", codeBubble);
    ASSERT_NE(panel, nullptr);
    // More than 10 pixels a row across 3000 rows: the panel is sized for every row, not just the
    // rows that exist.
    EXPECT_GT(panel->height(), 3000 * 10);
    const auto chunksShowing = [&](const QString& line) {
        const QList<QQuickItem*> chunks = findAll("codeText", codeBubble);
        // No more than ten chunks exist at any time.
        EXPECT_LE(chunks.size(), 10);
        for (QQuickItem* chunk : chunks) {
            EXPECT_LE(chunk->property("lineCount").toInt(), CodeChunkModel::kChunkRows);
            if (chunk->property("text").toString().contains(line))
                return true;
        }
        return false;
    };
    auto* content = list->property("contentItem").value<QQuickItem*>();
    // Moved as the reader moves it, away from the newest message.
    list->setProperty("stickToEnd", false);
    const auto scrollTo = [&](qreal yInPanel) {
        // The panel point is mapped into the list's content, then moved up half a view so it lands
        // mid-view. The result is clamped at originY.
        const qreal y = panel->mapToItem(content, {0, yInPanel}).y() - list->height() / 2;
        list->setProperty("contentY", std::max(y, list->property("originY").toReal()));
    };
    scrollTo(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chunksShowing("line 0 of the code"); }));
    // While the view is at the top of the block, the last chunk has not been made.
    EXPECT_FALSE(chunksShowing("line 2999 of the code"));
    clickOn("copyCode", codeBubble);
    // The copy holds all 3000 lines, though only a few chunks exist.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), code);

    scrollTo(panel->height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return chunksShowing("line 2999 of the code"); }));
    EXPECT_FALSE(chunksShowing("line 0 of the code"));
}

TEST_F(ChatScreenTest, ScrollingBackOffersAWayToTheNewestMessage) {
    // Sixty messages, alternating user and assistant.
    for (int i = 0; i < 60; ++i)
        history.push_back({{"id", "m" + std::to_string(i)},
                           {"role", i % 2 ? "assistant" : "user"},
                           {"content", {{{"type", "text"}, {"text", "消息 " + std::to_string(i)}}}}});
    repo().switchSession();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownMessages().size() == 60; }));
    QQuickItem* list = driver->find("chatList");
    // The newest message in view, the list's bottom margin below it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("atYEnd").toBool(); }));
    EXPECT_FALSE(shown("jumpToNewest"));

    // The wheel turned towards older messages.
    const QPointF centre = list->mapToScene({list->width() / 2, list->height() / 2});
    for (int i = 0; i < 5; ++i) {
        // An angle delta of +360 turns the wheel three standard notches away from the user, which
        // scrolls up. Five events move well away from the end.
        QWheelEvent wheel(centre, window()->mapToGlobal(centre.toPoint()), {}, {0, 360}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent to the window, so the list gets the wheel as it would from a user.
        QCoreApplication::sendEvent(window(), &wheel);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("jumpToNewest"); }));
    EXPECT_FALSE(list->property("atYEnd").toBool());
    // A message arriving meanwhile leaves the reader where they are.
    emit repo().messageEvent(
        ChatMessage{.id = "new1", .role = "assistant", .content = {ChatMessageContent{.text = "新消息"}}});
    QTest::qWait(100);
    // The arriving message did not pull the view back to the end.
    EXPECT_FALSE(list->property("atYEnd").toBool());

    clickOn("jumpToNewest");
    // The jump reaches the end and hides its own button.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->property("atYEnd").toBool() && !shown("jumpToNewest"); }));
}

// Scrolled to its top, the list brings the page before its oldest message, and what the reader sees stays
// where it was; a long session can be read back to its very first message.
TEST_F(ChatScreenTest, ScrollingToTheTopReadsALongSessionBackToItsFirstMessage) {
    constexpr int kMessages = 5000;
    for (int i = 0; i < kMessages; ++i)
        history.push_back({{"id", "m" + std::to_string(i)},
                           {"role", i % 2 ? "assistant" : "user"},
                           {"content", {{{"type", "text"}, {"text", "消息 " + std::to_string(i)}}}}});
    repo().switchSession();
    // Only one page is loaded at first, and the request asked for exactly that many.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shownMessages().size() == GatewayRepository::kHistoryPageSize; }));
    EXPECT_EQ(gateway.requests("chat.history").last()["params"]["limit"],
              GatewayRepository::kHistoryPageSize);
    QQuickItem* list = driver->find("chatList");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("atYEnd").toBool(); }));

    // Where a reader's scrolling ends: away from the newest message, which the list then no longer follows.
    const auto toTop = [&] {
        list->setProperty("stickToEnd", false);
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    };
    // The oldest message of the first page is the anchor whose position must hold while older ones
    // are inserted.
    const QString oldestShown = QString("message:m%1").arg(kMessages - GatewayRepository::kHistoryPageSize);
    toTop();
    QQuickItem* anchorBubble = driver->waitFor(oldestShown);
    ASSERT_NE(anchorBubble, nullptr);
    // The anchor's position in the list before the older page arrives.
    const qreal before = anchorBubble->mapToItem(list, QPointF()).y();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shownMessages().size() == 2 * GatewayRepository::kHistoryPageSize; }));
    QTest::qWait(50);
    // Within one pixel of where it was.
    EXPECT_NEAR(anchorBubble->mapToItem(list, QPointF()).y(), before, 1.0)
        << "the page went in above the reader";

    // At most 5000 / page size more pages, stopping early once every message is shown.
    for (int pages = 0;
         pages < kMessages / GatewayRepository::kHistoryPageSize && shownMessages().size() < kMessages;
         ++pages) {
        const qsizetype shownBefore = shownMessages().size();
        toTop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownMessages().size() > shownBefore; }, 5000))
            << shownBefore;
    }
    const QStringList all = shownMessages();
    ASSERT_EQ(all.size(), kMessages);
    EXPECT_EQ(all.first(), "me: 消息 0");
    EXPECT_EQ(all.last(), QString("assistant: 消息 %1").arg(kMessages - 1));
    // The set is the size of the list only if no message appears twice.
    EXPECT_EQ(QSet<QString>(all.cbegin(), all.cend()).size(), kMessages) << "no message twice";
    const qsizetype asked = gateway.requests("chat.history").size();
    toTop();
    QTest::qWait(200);
    // At the very first message, scrolling to the top asks for nothing more.
    EXPECT_EQ(gateway.requests("chat.history").size(), asked) << "nothing older to ask for";
    EXPECT_FALSE(shown("olderLoading"));
}

TEST_F(ChatScreenTest, ClearEmptiesTheListAndSendsReset) {
    history =
        Json::array({{{"id", "u1"}, {"role", "user"}, {"content", {{{"type", "text"}, {"text", "old"}}}}}});
    repo().switchSession();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownMessages() == QStringList{"me: old"}; }));
    clickOn("clearButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.requests("chat.send").size() == 1; }));
    // Clearing sends /reset as an ordinary chat message.
    EXPECT_EQ(gateway.requests("chat.send")[0]["params"]["message"], "/reset");
    EXPECT_EQ(shownMessages(), QStringList{"me: /reset"});
    // The reset does not show the typing indicator.
    EXPECT_FALSE(shown("typingIndicator"));
}

TEST_F(ChatScreenTest, TheModelButtonOpensModelsThenThinkingLevels) {
    QQuickItem* modelButton = driver->waitFor("modelButton");
    ASSERT_NE(modelButton, nullptr);
    EXPECT_EQ(modelButton->property("text").toString(), "fake/model");
    clickOn("modelButton");
    QQuickItem* other = driver->waitFor("modelMenuEntry:1");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->property("text").toString(), "fake/other");
    // Entry 0 holds "Fake", and entry 1 is the other model.
    EXPECT_EQ(driver->find("modelMenuEntry:0")->property("text").toString(), "Fake");
    ASSERT_TRUE(driver->click(other));
    QQuickItem* high = driver->waitFor("thinkingMenuEntry:2");
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->property("text").toString(), "HIGH");
    // The level menu opens beside the model button, not over it.
    EXPECT_GT(high->mapToScene({0, 0}).x(), modelButton->mapToScene({modelButton->width(), 0}).x());
    ASSERT_TRUE(driver->click(high));
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo().model() == QString("fake/other"); }));
    // The first sessions.patch request carries the chosen level in lower case.
    const Json patch = gateway.requests("sessions.patch").value(0)["params"];
    EXPECT_EQ(patch["thinkingLevel"], "high");
    EXPECT_TRUE(QTest::qWaitFor([&] { return modelButton->property("text").toString() == "fake/other"; }));
    // Both menus close once a level is picked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown("thinkingMenuEntry:0") && !shown("modelMenuEntry:0"); }));
}

TEST_F(ChatScreenTest, TheBannerIsOrangeWhileReconnectingAndRedWithRetryAfterAFailedRetry) {
    EXPECT_FALSE(shown("connectionBanner"));
    // Connections fail with this error until it is reset.
    gateway.connectFailure = Json{{"code", "UNAVAILABLE"}, {"message", "down for maintenance"}};
    // Dropping the connection starts the app's automatic reconnect, shown as the orange banner.
    gateway.dropConnections();
    QQuickItem* banner = driver->waitFor("connectionBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(driver->find("connectionBannerHeading", banner)->property("text").toString(), "正在重连");
    EXPECT_EQ(driver->find("connectionBannerHeading", banner)->property("color").value<QColor>(),
              QColor("#FF7D00"));
    EXPECT_EQ(driver->find("connectionBannerMessage", banner)->property("text").toString(),
              repo().statusMessageText());
    // No retry button is shown while reconnecting.
    EXPECT_FALSE(driver->find("connectionBannerRetry", banner)->isVisible());

    // runTask waits for the reconnect to finish, which fails while connectFailure is set.
    runTask(repo().reconnect());
    ASSERT_FALSE(repo().isReconnecting());
    EXPECT_EQ(driver->find("connectionBannerHeading", banner)->property("text").toString(), "连接失败");
    EXPECT_EQ(driver->find("connectionBannerHeading", banner)->property("color").value<QColor>(),
              QColor("#F54A45"));
    EXPECT_EQ(driver->find("connectionBannerMessage", banner)->property("text").toString(),
              "重连失败，请确认 OpenClaw Gateway 正在运行");

    // With the failure cleared, the banner's retry can succeed. Up to ten seconds are allowed for
    // it.
    gateway.connectFailure.reset();
    clickOn("connectionBannerRetry", banner);
    ASSERT_TRUE(QTest::qWaitFor([&] { return repo().connected(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !banner->isVisible(); }));
}

} // namespace
