#pragma once

#include "data/model/GatewayCronSchedule.h"
#include "util/Json.h"

#include <QString>
#include <optional>

// What the job editor collects for one save, turned into the body of "cron.add" or the patch of
// "cron.update". An edit starts from the job's own payload, so keys this program does not know survive it.
struct GatewayCronDraft {
    QString name;
    QString prompt;
    GatewayCronSchedule schedule;
    bool enabled = true;
    QString model; // a model id, or "默认" for the gateway's default
    std::optional<QString> description;
    std::optional<QString> agentId;
    std::optional<QString> payloadKind; // none for a new job
    Json basePayload = Json::object();

    // A new job delivers nowhere ("delivery" mode "none"): its result stays in the run history.
    Json toAddPayload() const;
    Json toPatch() const;

private:
    Json _mergedPayload(const QString& kind) const;
};
