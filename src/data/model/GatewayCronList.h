#pragma once

#include "data/model/GatewayCronJob.h"
#include "util/FromJson.h"

#include <QList>

// The answer of "cron.list": the jobs in the gateway's order, those without an id left out.
struct GatewayCronList {
    QList<GatewayCronJob> jobs;

    bool operator==(const GatewayCronList&) const = default;
};

template <> GatewayCronList fromJson<GatewayCronList>(const Json& json);
