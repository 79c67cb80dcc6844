/*
 * Collects the run entries of a "cron.runs" answer as raw Json objects, without parsing them.
 */
#include "data/model/GatewayCronRuns.h"

#include "util/LenientJson.h"

template <> GatewayCronRuns fromJson<GatewayCronRuns>(const Json& json) {
    GatewayCronRuns out;
    const Json* runs = LenientJson::firstPresent(json, {"entries", "runs", "items"});
    if (runs && runs->is_array())
        for (const Json& entry : *runs)
            if (entry.is_object())
                out.runs << entry;
    return out;
}
