#pragma once

#include "util/FromJson.h"

#include <QString>
#include <optional>

// When a scheduled job runs: once ("at"), at a fixed interval ("every") or by a cron expression ("cron"). A
// kind the gateway sends beyond these stays in the record and is shown and sent back as "cron".
struct GatewayCronSchedule {
    QString kind;
    std::optional<QString> at; // as the gateway sent it: ISO-8601 text or milliseconds as text
    std::optional<qint64> everyMs;
    std::optional<QString> expr;
    std::optional<QString> tz;

    bool operator==(const GatewayCronSchedule&) const = default;

    // What a job card shows: the local time of "at", "Every " and the interval, or the expression.
    QString label() const;
};

template <> GatewayCronSchedule fromJson<GatewayCronSchedule>(const Json& json);
// Only the fields of the schedule's kind, which is "at", "every" or "cron".
Json toJson(const GatewayCronSchedule& schedule);
