/*
 * Builds and updates ToolCall records from the gateway's tool data. toolCallDetail and
 * toolOutputText turn raw JSON arguments and results into bounded text. applyToolEvent adds a call
 * on its first live event and moves it through the update and result phases.
 * toolCallOfHistoryBlock and applyToolResultEntry rebuild the same records from a stored history,
 * matched by id. On both paths reportsFailure decides whether an ended call is Done or Failed.
 */
#include "data/model/ToolCall.h"

#include "util/LenientJson.h"

namespace {

// Collapses every run of whitespace, newlines included, to one space and trims the ends. Longer
// text keeps kMaxDetail - 1 characters plus an ellipsis: 400 characters become 299 plus '…', 300
// in all.
QString oneLine(QString text) {
    text = text.simplified();
    if (text.size() > ToolCall::kMaxDetail)
        text = text.left(ToolCall::kMaxDetail - 1) + QChar(0x2026);
    return text;
}

// Same cut as oneLine at kMaxOutput, but line breaks are kept.
QString bounded(QString text) {
    if (text.size() > ToolCall::kMaxOutput)
        text = text.left(ToolCall::kMaxOutput - 1) + QChar(0x2026);
    return text;
}

QString compact(const Json& value) {
    // No indentation, and invalid UTF-8 is replaced instead of making dump throw.
    return toQString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// A tool reports failure as a flag of the event or entry, or as a "status" of its result.
bool reportsFailure(const Json& object, const Json& result) {
    // An explicit isError flag, true or false, decides alone. Only when it is missing is the
    // result's details.status read.
    const std::optional<bool> error = LenientJson::flag(&LenientJson::member(object, "isError"));
    if (error)
        return *error;
    const std::optional<QString> status = LenientJson::stringAt(LenientJson::member(result, "details"), "status");
    // A missing status compares unequal to both strings, so no flag and no status count as
    // success.
    return status == QLatin1String("failed") || status == QLatin1String("error");
}

// Returns the first call with that id. The pointer is valid only until calls grows or shrinks.
ToolCall* findCall(QList<ToolCall>& calls, const QString& id) {
    for (ToolCall& call : calls)
        if (call.id == id)
            return &call;
    return nullptr;
}

} // namespace

QString ToolCall::statusName() const {
    switch (status) {
    case Status::Running:
        return QStringLiteral("running");
    case Status::AwaitingApproval:
        return QStringLiteral("approval");
    case Status::Done:
        return QStringLiteral("done");
    case Status::Failed:
        return QStringLiteral("failed");
    }
    return {};
}

QString toolCallDetail(const Json& arguments) {
    if (arguments.is_string()) {
        // Some models send the arguments as JSON text.
        const Json parsed = parseJsonOrDiscarded(arguments.get<std::string>());
        // Text that parses to an object is treated like that object. Anything else, such as a
        // plain command string, is shown as the text itself.
        return parsed.is_object() ? toolCallDetail(parsed) : oneLine(toQString(arguments.get<std::string>()));
    }
    if (!arguments.is_object())
        return arguments.is_null() ? QString() : oneLine(compact(arguments));
    // Key order sets priority: {"path":"a","command":"ls"} gives "ls". An empty string falls
    // through to the next key.
    for (const char* key : {"command", "cmd", "path", "file_path", "filePath", "file", "url", "query", "pattern"})
        if (const std::optional<QString> value = LenientJson::stringAt(arguments, key); value && !value->isEmpty())
            return oneLine(*value);
    // An empty object gives an empty detail rather than "{}".
    return arguments.empty() ? QString() : oneLine(compact(arguments));
}

QString toolOutputText(const Json& result) {
    if (result.is_null())
        return {};
    if (result.is_string())
        return bounded(toQString(result.get<std::string>()));
    const Json& content = LenientJson::member(result, "content");
    if (content.is_array()) {
        QStringList texts;
        // Blocks without a "text" string are skipped; the rest are joined with newlines.
        for (const Json& block : content)
            if (const std::optional<QString> text = LenientJson::stringAt(block, "text"))
                texts << *text;
        return bounded(texts.join(QLatin1Char('\n')));
    }
    if (content.is_string())
        return bounded(toQString(content.get<std::string>()));
    // Any other shape, such as an object without "content", is shown as compact JSON.
    return bounded(compact(result));
}

bool applyToolEvent(QList<ToolCall>& calls, const Json& data) {
    const std::optional<QString> id = LenientJson::stringAt(data, "toolCallId");
    const QString phase = LenientJson::stringAt(data, "phase").value_or(QString());
    // Without an id nothing is added or changed.
    if (!id || id->isEmpty())
        return false;
    ToolCall* call = findCall(calls, *id);
    if (!call) {
        // A call first seen on any phase starts as Running under the event's name.
        calls << ToolCall{*id, LenientJson::stringAt(data, "name").value_or(QString()), {}, ToolCall::Status::Running, {}};
        call = &calls.last();
    }
    // The snapshot lets the return value say whether any field really changed.
    const ToolCall before = *call;
    if (call->name.isEmpty())
        call->name = LenientJson::stringAt(data, "name").value_or(QString());
    // The detail is taken from the first event that carries args and is never replaced.
    if (const Json& args = LenientJson::member(data, "args"); !args.is_null() && call->detail.isEmpty())
        call->detail = toolCallDetail(args);
    const bool ended = call->status == ToolCall::Status::Done || call->status == ToolCall::Status::Failed;
    // An ended call keeps its status. It can only gain output it still lacks, from a "result"
    // phase.
    if (ended) {
        // A result told twice, once without its output: the output still counts.
        if (call->output.isEmpty() && phase == QLatin1String("result"))
            call->output = toolOutputText(LenientJson::member(data, "result"));
        return *call != before;
    }
    if (phase == QLatin1String("update")) {
        if (const Json& partial = LenientJson::member(data, "partialResult"); !partial.is_null())
            call->output = toolOutputText(partial);
    } else if (phase == QLatin1String("result") || phase == QLatin1String("end")) {
        const Json& result = LenientJson::member(data, "result");
        if (!result.is_null())
            call->output = toolOutputText(result);
        call->status = reportsFailure(data, result) ? ToolCall::Status::Failed : ToolCall::Status::Done;
    }
    return *call != before;
}

// Gives a Running call; applyToolResultEntry later ends it when the history holds its result.
std::optional<ToolCall> toolCallOfHistoryBlock(const Json& block) {
    const std::optional<QString> type = LenientJson::stringAt(block, "type");
    if (type != QLatin1String("toolCall") && type != QLatin1String("tool_use") && type != QLatin1String("toolUse"))
        return std::nullopt;
    const std::optional<QString> id = LenientJson::stringAt(block, "id");
    if (!id || id->isEmpty())
        return std::nullopt;
    // Takes the first of "arguments", "input" and "args" that is present.
    const Json* arguments = LenientJson::firstPresent(block, {"arguments", "input", "args"});
    return ToolCall{*id, LenientJson::stringAt(block, "name").value_or(QString()),
                    arguments ? toolCallDetail(*arguments) : QString(), ToolCall::Status::Running, {}};
}

bool applyToolResultEntry(QList<ToolCall>& calls, const Json& entry) {
    const std::optional<QString> role = LenientJson::stringAt(entry, "role");
    if (role != QLatin1String("toolResult") && role != QLatin1String("tool"))
        return false;
    const std::optional<QString> id = LenientJson::stringAt(entry, "toolCallId");
    // An entry without an id, or whose call is not in calls, changes nothing.
    ToolCall* call = id ? findCall(calls, *id) : nullptr;
    if (!call)
        return false;
    // The whole entry stands as the result, so its own "content" gives the text and its "isError"
    // or details.status gives the outcome. Unlike applyToolEvent this also rewrites an ended call
    // and reports true even when nothing changed.
    call->output = toolOutputText(entry);
    call->status = reportsFailure(entry, entry) ? ToolCall::Status::Failed : ToolCall::Status::Done;
    return true;
}
