#pragma once

#include "data/model/GatewayQuestion.h"
#include "util/FromJson.h"

#include <QList>
#include <QString>
#include <optional>

// One prompt of the agent to the user, as "question.list" and the "question.requested" event carry it: one
// to three questions answered together, the session they belong to, and how long they wait.
struct GatewayQuestionRecord {
    QString id;
    QList<GatewayQuestion> questions;
    std::optional<QString> agentId;
    // None for a question that belongs to no session.
    std::optional<QString> sessionKey;
    std::optional<QString> runId;
    // Milliseconds since the Unix epoch on the gateway's clock.
    qint64 createdAtMs = 0;
    qint64 expiresAtMs = 0;
    // "pending" while it waits for an answer; "answered", "cancelled" or "expired" once it does not.
    QString status;

    bool operator==(const GatewayQuestionRecord&) const = default;

    bool isPending() const { return status == QLatin1String("pending"); }
};

// Strict: the id, at least one question, the expiry and the status must be there with their types;
// otherwise std::runtime_error names the key.
template <> GatewayQuestionRecord fromJson<GatewayQuestionRecord>(const Json& json);
