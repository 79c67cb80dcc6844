/*
 * Reads the "cron.list" answer, taking the job array from the first of "jobs", "items" or
 * "entries" and parsing each object entry as a GatewayCronJob. A missing or non-array list gives
 * an empty result rather than an error.
 */
#include "data/model/GatewayCronList.h"

#include "util/LenientJson.h"

template <> GatewayCronList fromJson<GatewayCronList>(const Json& json) {
    GatewayCronList list;
    const Json* jobs = LenientJson::firstPresent(json, {"jobs", "items", "entries"});
    if (!jobs || !jobs->is_array())
        return list;
    for (const Json& entry : *jobs) {
        if (!entry.is_object())
            continue;
        GatewayCronJob job = fromJson<GatewayCronJob>(entry);
        // The id is already trimmed by the job reader, so an id of only spaces is also dropped
        // here.
        if (!job.id.isEmpty())
            list.jobs << std::move(job);
    }
    return list;
}
