#include "data/model/GatewayCronDraft.h"

#include "util/LenientJson.h"

namespace {
const QString kAgentTurn = QStringLiteral("agentTurn");
const QString kSystemEvent = QStringLiteral("systemEvent");
const QString kDefaultModel = QStringLiteral("默认");
} // namespace

Json GatewayCronDraft::_mergedPayload(const QString& kind) const {
    Json payload = basePayload.is_object() ? basePayload : Json::object();
    payload["kind"] = toStd(kind);
    const bool event = kind == kSystemEvent;
    payload[event ? "text" : "message"] = toStd(prompt);
    payload.erase(event ? "message" : "text");
    const QString chosen = model.trimmed();
    if (!chosen.isEmpty() && chosen != kDefaultModel)
        payload["model"] = toStd(chosen);
    else
        payload.erase("model");
    return payload;
}

Json GatewayCronDraft::toAddPayload() const {
    const QString kind = payloadKind.value_or(kAgentTurn);
    Json body{
        {"name", toStd(name)},
        {"schedule", toJson(schedule)},
        {"sessionTarget", kind == kSystemEvent ? "main" : "isolated"},
        // Required by the gateway's protocol; "now" is what the gateway assumes when it is missing.
        {"wakeMode", "now"},
        {"payload", _mergedPayload(kind)},
        // The gateway's default delivery announces the result on a chat channel; without one it records
        // every run as failed although the agent answered. This client reads results from the run history.
        {"delivery", {{"mode", "none"}}}};
    if (description && !description->isEmpty())
        body["description"] = toStd(*description);
    if (agentId && !agentId->isEmpty())
        body["agentId"] = toStd(*agentId);
    body["enabled"] = enabled;
    return body;
}

Json GatewayCronDraft::toPatch() const {
    const QString kind = payloadKind.value_or(
        LenientJson::text(LenientJson::firstPresent(basePayload, {"kind"})).value_or(kAgentTurn));
    return Json{{"name", toStd(name)},
                {"schedule", toJson(schedule)},
                {"payload", _mergedPayload(kind)},
                {"enabled", enabled}};
}
