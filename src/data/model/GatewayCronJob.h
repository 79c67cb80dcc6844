#pragma once

#include "data/model/GatewayCronSchedule.h"
#include "util/FromJson.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <optional>

// One scheduled job as the gateway lists it. The payload is kept whole, so that an edit sends back every key
// of it, the ones this program does not know included.
struct GatewayCronJob {
    QString id;
    std::optional<QString> name; // as sent, untrimmed
    std::optional<bool> enabled;
    std::optional<GatewayCronSchedule> schedule;
    Json payload = Json::object();
    std::optional<QString> description;
    std::optional<QString> agentId;
    std::optional<QString> status; // "disabled" means switched off
    std::optional<QString> lastRunStatus;
    std::optional<QDateTime> nextRunAt; // local time
    std::optional<QDateTime> lastRunAt;

    bool operator==(const GatewayCronJob&) const = default;

    // The trimmed name, else the id.
    QString title() const;
    // The explicit flag, else whether the status word says anything but "disabled".
    bool isEnabled() const;
    std::optional<QString> payloadKind() const;
    std::optional<QString> model() const;
    // The agent's message, or a system event's text.
    std::optional<QString> prompt() const;
};

Q_DECLARE_METATYPE(GatewayCronJob)

// Run state may sit in a nested "state" object, which wins over the same key on the job itself.
template <> GatewayCronJob fromJson<GatewayCronJob>(const Json& json);
