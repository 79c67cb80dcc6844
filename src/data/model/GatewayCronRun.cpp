/*
 * Builds one run-history row from a loosely typed run entry, looking up each field under several
 * possible key names. Status and duration may also come from a nested "state" object, while the
 * start time and the error are read only from the top level.
 */
#include "data/model/GatewayCronRun.h"

#include "util/LenientJson.h"

using namespace LenientJson;

template <> GatewayCronRun fromJson<GatewayCronRun>(const Json& json) {
    static const Json kNoState = Json::object();
    const Json* stateValue = firstPresent(json, {"state"});
    const Json& state = stateValue && stateValue->is_object() ? *stateValue : kNoState;

    // Top-level "status" comes first, then the state's "status", and only then a top-level
    // "lastRunStatus".
    const Json* status = firstPresent(json, {"status"});
    if (!status)
        status = firstPresent(state, {"status"});
    if (!status)
        status = firstPresent(json, {"lastRunStatus"});
    const Json* duration = firstPresent(json, {"durationMs"});
    if (!duration)
        duration = firstPresent(state, {"durationMs"});
    // The start-time keys are tried in the order listed, so millisecond keys such as "startedAtMs"
    // win over the text forms "startedAt", "at" and "ts".
    return {.status = text(status),
            .startedAt = localTime(firstPresent(
                json, {"startedAtMs", "runAtMs", "atMs", "tsMs", "createdAtMs", "startedAt", "at", "ts"})),
            .durationMs = integer(duration),
            .error = text(firstPresent(json, {"error", "errorMessage", "reason", "message"}))};
}
