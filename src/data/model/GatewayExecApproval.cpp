/*
 * Parses a pending exec approval strictly through StrictJson, throwing std::runtime_error on any
 * missing or mistyped required key, and maps decisions to the words the gateway uses. The id, the
 * command and the expiry are mandatory. Optional request fields are treated as absent when blank.
 * The allowed decisions are filtered against the three the program knows.
 */
#include "data/model/GatewayExecApproval.h"

#include "util/StrictJson.h"

#include <stdexcept>

namespace {
// The order of this array is the order decisionsOf produces, whatever order the gateway lists its
// names in.
constexpr GatewayExecApprovalDecision kAllDecisions[] = {GatewayExecApprovalDecision::allowOnce,
                                                         GatewayExecApprovalDecision::allowAlways,
                                                         GatewayExecApprovalDecision::deny};

// Blank text says nothing: the gateway sends "" as readily as null for a field it has no value for.
std::optional<QString> nonBlank(const Json& object, const char* key) {
    const std::optional<QString> value = StrictJson::text(object, key);
    return value && !value->trimmed().isEmpty() ? value : std::nullopt;
}

QList<GatewayExecApprovalDecision> decisionsOf(const Json& request) {
    // When the key is absent, all three decisions are allowed; when it is present but empty, none
    // are.
    const std::optional<QStringList> named = StrictJson::textList(request, "allowedDecisions");
    QList<GatewayExecApprovalDecision> out;
    for (const GatewayExecApprovalDecision decision : kAllDecisions)
        if (!named || named->contains(gatewayExecApprovalDecisionText(decision)))
            out << decision;
    return out;
}
} // namespace

QString gatewayExecApprovalDecisionText(GatewayExecApprovalDecision decision) {
    switch (decision) {
    case GatewayExecApprovalDecision::allowOnce:
        return QStringLiteral("allow-once");
    case GatewayExecApprovalDecision::allowAlways:
        return QStringLiteral("allow-always");
    case GatewayExecApprovalDecision::deny:
        return QStringLiteral("deny");
    }
    // This is reached only for a value outside the enum's three members.
    return {};
}

template <> GatewayExecApproval fromJson<GatewayExecApproval>(const Json& json) {
    if (!json.is_object())
        throw std::runtime_error("an approval is not an object");
    GatewayExecApproval approval;
    approval.id = StrictJson::requiredText(json, "id");
    if (approval.id.isEmpty())
        throw std::runtime_error("key \"id\" is empty");
    // A missing "request" gives an empty object, so the next line then throws for the missing
    // command.
    const Json request = StrictJson::objectOrEmpty(json, "request");
    approval.command = StrictJson::requiredText(request, "command");
    approval.commandPreview = nonBlank(request, "commandPreview");
    approval.agentId = nonBlank(request, "agentId");
    approval.sessionKey = nonBlank(request, "sessionKey");
    approval.host = nonBlank(request, "host");
    approval.cwd = nonBlank(request, "cwd");
    approval.warningText = nonBlank(request, "warningText");
    approval.allowedDecisions = decisionsOf(request);
    // A missing creation time is read as 0, whereas a missing expiry rejects the approval.
    approval.createdAtMs = StrictJson::integer(json, "createdAtMs").value_or(0);
    const std::optional<qint64> expires = StrictJson::integer(json, "expiresAtMs");
    if (!expires)
        throw std::runtime_error("key \"expiresAtMs\" is missing");
    approval.expiresAtMs = *expires;
    return approval;
}
