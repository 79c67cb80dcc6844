/*
 * Turns one loosely typed job object from the gateway into a GatewayCronJob, trying several
 * alternative key names per field and keeping the payload object whole. Run-time fields (last
 * status, next and last run time) go through stateOrJob, which prefers a nested "state" object.
 * Schedule parsing is handed to the GatewayCronSchedule reader. The accessor methods read their
 * values from the stored payload and flags when called.
 */
#include "data/model/GatewayCronJob.h"

#include "util/LenientJson.h"

using namespace LenientJson;

namespace {
// The first of the keys present, looked up in the nested state object first, then on the job, key by key.
const Json* stateOrJob(const Json& job, const Json& state, std::initializer_list<const char*> keys) {
    // The outer loop is over keys, so an earlier key on the job beats a later key in state: for
    // {"nextRunAtMs", "nextRunAt"}, a job's nextRunAtMs wins over a state's nextRunAt.
    for (const char* key : keys) {
        if (const Json* v = firstPresent(state, {key}))
            return v;
        if (const Json* v = firstPresent(job, {key}))
            return v;
    }
    return nullptr;
}
} // namespace

template <> GatewayCronJob fromJson<GatewayCronJob>(const Json& json) {
    // A static empty object lets state stay a reference when "state" is absent or not an object,
    // so every lookup below needs no null check.
    static const Json kNoState = Json::object();
    const Json* stateValue = firstPresent(json, {"state"});
    const Json& state = stateValue && stateValue->is_object() ? *stateValue : kNoState;

    GatewayCronJob job;
    if (const Json* id = firstPresent(json, {"id", "jobId", "key"}))
        job.id = textForm(*id).trimmed();
    if (const Json* name = firstPresent(json, {"name", "title"}))
        job.name = textForm(*name);
    job.enabled = flag(firstPresent(json, {"enabled"}));
    // A schedule object wins; without one, a bare "scheduleKind" or "scheduleType" still yields a
    // schedule with only its kind set, and neither leaves schedule empty.
    if (const Json* schedule = firstPresent(json, {"schedule"}); schedule && schedule->is_object())
        job.schedule = fromJson<GatewayCronSchedule>(*schedule);
    else if (const std::optional<QString> kind = text(firstPresent(json, {"scheduleKind", "scheduleType"})))
        job.schedule = GatewayCronSchedule{.kind = *kind};
    // A payload that is not an object is dropped, leaving the empty object the member starts with,
    // so payloadKind, model and prompt can look into it without a type check.
    if (const Json* payload = firstPresent(json, {"payload"}); payload && payload->is_object())
        job.payload = *payload;
    job.description = text(firstPresent(json, {"description"}));
    job.agentId = text(firstPresent(json, {"agentId", "agent"}));
    job.status = text(firstPresent(json, {"status"}));
    job.lastRunStatus = text(stateOrJob(json, state, {"lastRunStatus"}));
    job.nextRunAt = localTime(stateOrJob(json, state, {"nextRunAtMs", "nextRunAt"}));
    job.lastRunAt = localTime(stateOrJob(json, state, {"lastRunAtMs", "lastRunAt"}));
    return job;
}

QString GatewayCronJob::title() const {
    // The name is wrapped back into Json so that text() treats it as it treats any other field; a
    // missing name becomes null and falls through to the id.
    const Json raw = name ? Json(toStd(*name)) : Json();
    return text(&raw).value_or(id);
}

bool GatewayCronJob::isEnabled() const {
    if (enabled)
        return *enabled;
    // Without an explicit flag, a job with no status at all counts as enabled.
    return !status || *status != QLatin1String("disabled");
}

std::optional<QString> GatewayCronJob::payloadKind() const {
    return text(firstPresent(payload, {"kind"}));
}

std::optional<QString> GatewayCronJob::model() const {
    return text(firstPresent(payload, {"model"}));
}

std::optional<QString> GatewayCronJob::prompt() const {
    // "message" is tried before "text", so a payload carrying both yields the message.
    return text(firstPresent(payload, {"message", "text"}));
}
