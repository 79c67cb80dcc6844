/*
 * Checks how tool-call events and stored history become lists of ToolCall values, and how those
 * lists are shown. Live run events are folded one by one into a single list by applyToolEvent.
 * Stored history is turned into ChatMessages by chatMessagesOfHistory, which pairs each toolResult
 * entry with the call of the same id. toUiMessages and toolCallsSummary then render those calls.
 * Expected calls are built in brace order: id, name, detail, status, output.
 */
#include "data/model/ChatMessage.h"
#include "data/model/ToolCall.h"
#include "ui/view_model/ChatDisplayMessage.h"

#include <gtest/gtest.h>

namespace {

using Status = ToolCall::Status;

// The calls after each event of a run, in order.
QList<ToolCall> afterEvents(const QList<const char*>& events) {
    // Every event is applied to this one list, so a later event can update a call an earlier event
    // added rather than adding a second entry.
    QList<ToolCall> calls;
    for (const char* e : events)
        applyToolEvent(calls, Json::parse(e));
    return calls;
}

// The cases include events out of order: a result before its start leaves the call Done, and a
// late start only fills in its detail. A late update never sets it Running again.
TEST(ToolCallTest, LiveEventsOfARunBuildItsCalls) {
    struct Case {
        const char* name;
        QList<const char*> events;
        QList<ToolCall> calls;
    };
    // An event whose toolCallId is missing or empty adds nothing, so the expected list for that
    // case is empty.
    const QList<Case> cases{
        {"start, then result",
         {R"({"phase": "start", "name": "exec", "toolCallId": "c1", "args": {"command": "echo hi"}})",
          R"({"phase": "result", "name": "exec", "toolCallId": "c1", "result": {"content": [{"type": "text", "text": "hi"}]}})"},
         {{"c1", "exec", "echo hi", Status::Done, "hi"}}},
        {"output while it runs, then a failure",
         {R"({"phase": "start", "name": "exec", "toolCallId": "c1", "args": {"command": "make"}})",
          R"({"phase": "update", "name": "exec", "toolCallId": "c1", "partialResult": {"content": [{"type": "text", "text": "cc a.c"}]}})",
          R"({"phase": "result", "name": "exec", "toolCallId": "c1", "isError": true, "result": "exit 2"})"},
         {{"c1", "exec", "make", Status::Failed, "exit 2"}}},
        {"still running: output so far",
         {R"({"phase": "start", "name": "exec", "toolCallId": "c1", "args": {"command": "make"}})",
          R"({"phase": "update", "toolCallId": "c1", "partialResult": "cc a.c"})"},
         {{"c1", "exec", "make", Status::Running, "cc a.c"}}},
        {"two calls keep their order, each its own result",
         {R"({"phase": "start", "name": "read", "toolCallId": "a", "args": {"path": "/etc/hosts"}})",
          R"({"phase": "start", "name": "exec", "toolCallId": "b", "args": {"command": "ls"}})",
          R"({"phase": "result", "toolCallId": "b", "result": "x"})",
          R"({"phase": "result", "toolCallId": "a", "result": "y"})"},
         {{"a", "read", "/etc/hosts", Status::Done, "y"}, {"b", "exec", "ls", Status::Done, "x"}}},
        {"a result whose start was missed still shows",
         {R"({"phase": "result", "name": "exec", "toolCallId": "c1", "result": "ok"})"},
         {{"c1", "exec", "", Status::Done, "ok"}}},
        {"a late start never makes an ended call run again",
         {R"({"phase": "result", "name": "exec", "toolCallId": "c1", "result": "ok"})",
          R"({"phase": "start", "name": "exec", "toolCallId": "c1", "args": {"command": "ls"}})",
          R"({"phase": "update", "toolCallId": "c1", "partialResult": "late"})"},
         {{"c1", "exec", "ls", Status::Done, "ok"}}},
        {"a result told first without its output, then with it",
         {R"({"phase": "result", "name": "exec", "toolCallId": "c1", "isError": false})",
          R"({"phase": "result", "name": "exec", "toolCallId": "c1", "isError": false, "result": "ok"})"},
         {{"c1", "exec", "", Status::Done, "ok"}}},
        {"an event naming no call is left out",
         {R"({"phase": "start", "name": "exec"})", R"({"phase": "start", "name": "exec", "toolCallId": ""})"},
         {}},
        {"a failure told in the result's details",
         {R"({"phase": "result", "name": "exec", "toolCallId": "c1", "result": {"content": [], "details": {"status": "failed"}}})"},
         {{"c1", "exec", "", Status::Failed, ""}}},
    };
    // Whole lists are compared, so a case fails on any extra call, a wrong order or any differing
    // field.
    for (const Case& c : cases)
        EXPECT_EQ(afterEvents(c.events), c.calls) << c.name;
}

// The detail comes from command, path, file_path or url. Arguments given as a JSON string are
// parsed first. Other objects become compact one-line JSON, and null or an empty object give an
// empty string.
TEST(ToolCallTest, WhatACallWorksOn) {
    struct Case {
        const char* arguments;
        QString detail;
    };
    // In the shell loop case each newline and its indent collapse to one space, so "do\n  echo"
    // becomes "do echo".
    const QList<Case> cases{
        {R"({"command": "echo kelvardesk-exec-ok", "timeout": 30})", "echo kelvardesk-exec-ok"},
        {R"({"path": "/tmp/a.txt", "offset": 1})", "/tmp/a.txt"},
        {R"({"file_path": "src/main.cpp", "content": "x"})", "src/main.cpp"},
        {R"({"url": "https://example.org/"})", "https://example.org/"},
        {R"({"command": "for f in *; do\n  echo $f\ndone"})", "for f in *; do echo $f done"},
        {R"({"limit": 3, "tags": ["a"]})", R"({"limit":3,"tags":["a"]})"},
        {R"("{\"command\": \"ls -la\"}")", "ls -la"},
        {R"({})", ""},
        {"null", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolCallDetail(Json::parse(c.arguments)), c.detail) << c.arguments;

    // A 1000-character command is cut to exactly kMaxDetail characters, the last of them the
    // ellipsis U+2026. Output of twice kMaxOutput is cut to exactly kMaxOutput characters.
    const QString longCommand = toolCallDetail(Json{{"command", std::string(1000, 'x')}});
    EXPECT_EQ(longCommand.size(), ToolCall::kMaxDetail);
    EXPECT_TRUE(longCommand.endsWith(QChar(0x2026)));
    const QString longOutput = toolOutputText(Json(std::string(ToolCall::kMaxOutput * 2, 'y')));
    EXPECT_EQ(longOutput.size(), ToolCall::kMaxOutput);
}

TEST(ToolCallTest, HistoryMatchesEachResultToItsCall) {
    // The c1 and c2 results follow a1, so they attach to its calls. The "elsewhere" result matches
    // no call and appears nowhere. The tool_use block in a2 is read like toolCall, with input in
    // place of arguments.
    const Json entries = Json::parse(R"([
        {"role": "user", "content": [{"type": "text", "text": "请运行命令"}], "__openclaw": {"id": "u1"}},
        {"role": "assistant", "__openclaw": {"id": "a1"}, "content": [
            {"type": "text", "text": "我来看看"},
            {"type": "toolCall", "id": "c1", "name": "exec", "arguments": {"command": "echo ok"}},
            {"type": "toolCall", "id": "c2", "name": "read", "arguments": {"path": "/nope"}}]},
        {"role": "toolResult", "toolCallId": "c1", "toolName": "exec", "content": [{"type": "text", "text": "ok"}]},
        {"role": "toolResult", "toolCallId": "c2", "toolName": "read", "isError": true,
         "content": [{"type": "text", "text": "ENOENT"}]},
        {"role": "toolResult", "toolCallId": "elsewhere", "content": [{"type": "text", "text": "lost"}]},
        {"role": "assistant", "__openclaw": {"id": "a2"}, "content": [{"type": "tool_use", "id": "c3", "name": "exec",
            "input": {"command": "sleep 100"}}]},
        {"role": "assistant", "__openclaw": {"id": "a3"}, "content": [{"type": "text", "text": "命令结果：ok"}]}
    ])");
    // Message ids come from each entry's __openclaw id, and toolResult entries produce no message.
    const QList<ChatMessage> messages = chatMessagesOfHistory(entries);
    QStringList ids;
    for (const ChatMessage& m : messages)
        ids << m.id;
    // Results are no messages of their own.
    EXPECT_EQ(ids, (QStringList{"u1", "a1", "a2", "a3"}));
    // Text blocks stay in the message content, next to its calls.
    EXPECT_EQ(messages[1].content.value(0).text, QString("我来看看"));
    EXPECT_EQ(messages[1].toolCalls, (QList<ToolCall>{{"c1", "exec", "echo ok", Status::Done, "ok"},
                                                       {"c2", "read", "/nope", Status::Failed, "ENOENT"}}));
    // A call whose result is not in the history yet is still running.
    EXPECT_EQ(messages[2].toolCalls, (QList<ToolCall>{{"c3", "exec", "sleep 100", Status::Running, ""}}));
    // a3 holds only text, so it carries no calls.
    EXPECT_TRUE(messages[3].toolCalls.isEmpty());
    // An object instead of an array of entries yields no messages.
    EXPECT_TRUE(chatMessagesOfHistory(Json::object()).isEmpty());
}

TEST(ToolCallTest, TheCallsOfAMessageShowAsOneRowsBubbleAfterItsText) {
    // The message mixes a call awaiting approval with a finished one, to check both status names.
    ChatMessage message{"a1", "assistant", {ChatMessageContent{.text = "我来看看"}}, 1000, std::nullopt,
                        {{"c1", "exec", "echo ok", Status::AwaitingApproval, ""},
                         {"c2", "read", "/etc/hosts", Status::Done, "127.0.0.1 localhost"}}};
    // The text becomes its own bubble, and all calls share one Custom bubble with id "a1#tools".
    // Its metadata lists each call's detail, status name and output, and AwaitingApproval shows as
    // "approval".
    const QList<ChatDisplayMessage> bubbles = toUiMessages(message, 0);
    ASSERT_EQ(bubbles.size(), 2);
    EXPECT_EQ(bubbles[0].text, "我来看看");
    EXPECT_EQ(bubbles[1].id, "a1#tools");
    EXPECT_EQ(bubbles[1].kind, ChatDisplayMessage::Kind::Custom);
    EXPECT_EQ(bubbles[1].metadata["type"], "tools");
    const QVariantList calls = bubbles[1].metadata["calls"].toList();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].toMap()["detail"], "echo ok");
    EXPECT_EQ(calls[0].toMap()["status"], "approval");
    EXPECT_EQ(calls[1].toMap()["status"], "done");
    EXPECT_EQ(calls[1].toMap()["output"], "127.0.0.1 localhost");

    // Only tool calls: no placeholder text beside them.
    message.content.clear();
    // With the content cleared, only the tools bubble remains.
    EXPECT_EQ(toUiMessages(message, 0).size(), 1);
}

TEST(ToolCallTest, ManyCallsAreSummedUpByKind) {
    // Each call's id is its name followed by its index in the list, such as exec0 and read1, so
    // ids never repeat.
    const auto calls = [](const QStringList& names) {
        QList<ToolCall> out;
        for (const QString& n : names)
            out << ToolCall{n + QString::number(out.size()), n, {}, Status::Done, {}};
        return out;
    };
    // Calls are counted by kind: three exec and two read give two groups, in order of their
    // counts.
    EXPECT_EQ(toolCallsSummary(calls({"exec", "read", "exec", "read", "exec"})), "3 条命令 · 2 次读取");
    // write and edit fall into one group counted as 2, while web_search falls into a general group
    // counted as 1. An empty list gives an empty string.
    EXPECT_EQ(toolCallsSummary(calls({"write", "web_search", "edit"})), "2 次编辑 · 1 次工具调用");
    EXPECT_EQ(toolCallsSummary({}), "");
}

} // namespace
