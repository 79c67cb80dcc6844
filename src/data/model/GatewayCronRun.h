#pragma once

#include "util/FromJson.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One run of a job, as the run history shows it.
struct GatewayCronRun {
    std::optional<QString> status;      // "ok", "success", "error", "failed", …
    std::optional<QDateTime> startedAt; // local time
    std::optional<qint64> durationMs;
    std::optional<QString> error;

    bool operator==(const GatewayCronRun&) const = default;
};

template <> GatewayCronRun fromJson<GatewayCronRun>(const Json& json);
