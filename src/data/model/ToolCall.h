#pragma once

#include "util/Json.h"

#include <QList>
#include <QString>

#include <optional>

// One call of a tool by the agent during a run, as the chat shows it: which tool, what it works on, how far it
// got and what it gave back. Built from the gateway's live "tool" agent events and from a history's tool-call
// blocks and tool results, matched by the call's id.
struct ToolCall {
    // AwaitingApproval: running, its command held until an operator decides.
    enum class Status { Running, AwaitingApproval, Done, Failed };

    // Output kept for a call at most; the rest is cut (the transcript keeps it whole).
    static constexpr qsizetype kMaxOutput = 16000;
    // What a call works on, kept at most (one line).
    static constexpr qsizetype kMaxDetail = 300;

    QString id;
    QString name;
    // The command, the file or the arguments, on one line.
    QString detail;
    Status status = Status::Running;
    QString output;

    bool operator==(const ToolCall&) const = default;

    // "running", "approval", "done" or "failed".
    QString statusName() const;
};

// What a tool call works on, from its arguments: the command, else the path or address, else the arguments
// as compact JSON; on one line, cut to ToolCall::kMaxDetail.
QString toolCallDetail(const Json& arguments);

// A tool's result as text: a string as it is, the text blocks of a "content" list joined, else compact JSON;
// cut to ToolCall::kMaxOutput.
QString toolOutputText(const Json& result);

// Applies the data of one "tool" agent event (phase "start", "update" or "result") to the calls of its run,
// adding the call on its first event. A call that ended never runs again (a late or repeated event). False
// when the data names no call or changed nothing.
bool applyToolEvent(QList<ToolCall>& calls, const Json& data);

// The tool-call block of an assistant history entry's content ("toolCall", "tool_use" or "toolUse"); nothing
// for other blocks.
std::optional<ToolCall> toolCallOfHistoryBlock(const Json& block);

// Applies a "toolResult" (or "tool") history entry to the call it answers among calls; false when it is no
// such entry or answers none of them.
bool applyToolResultEntry(QList<ToolCall>& calls, const Json& entry);
