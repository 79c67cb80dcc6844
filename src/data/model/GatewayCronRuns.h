#pragma once

#include "util/FromJson.h"

#include <QList>

// The answer of "cron.runs": the run entries as sent, in order; each is read when it is shown.
struct GatewayCronRuns {
    QList<Json> runs;

    bool operator==(const GatewayCronRuns&) const = default;
};

template <> GatewayCronRuns fromJson<GatewayCronRuns>(const Json& json);
