#pragma once

#include "util/FromJson.h"

#include <QList>
#include <QString>
#include <optional>

// What an operator answers to a command the gateway holds back, in the words "exec.approval.resolve" takes.
enum class GatewayExecApprovalDecision { allowOnce, allowAlways, deny };

// "allow-once", "allow-always" or "deny".
QString gatewayExecApprovalDecisionText(GatewayExecApprovalDecision decision);

// A command the gateway's agent wants to run and the gateway holds until an operator decides, as
// "exec.approval.list" and the "exec.approval.requested" event carry it: the approval's id and times beside
// the request itself.
struct GatewayExecApproval {
    QString id;
    // The command as the gateway shows it for review, and its shorter form when it has one.
    QString command;
    std::optional<QString> commandPreview;
    std::optional<QString> agentId;
    std::optional<QString> sessionKey;
    std::optional<QString> host;
    std::optional<QString> cwd;
    std::optional<QString> warningText;
    // The answers the gateway accepts for this command, in its order; all three when it names none.
    QList<GatewayExecApprovalDecision> allowedDecisions;
    // Milliseconds since the Unix epoch on the gateway's clock.
    qint64 createdAtMs = 0;
    qint64 expiresAtMs = 0;

    bool operator==(const GatewayExecApproval&) const = default;

    bool allows(GatewayExecApprovalDecision decision) const { return allowedDecisions.contains(decision); }
};

// Strict: an id, the request's command and the expiry must be there, and every key read must have its type;
// otherwise std::runtime_error names the key. Decisions the program does not know are left out.
template <> GatewayExecApproval fromJson<GatewayExecApproval>(const Json& json);
