/*
 * Converts a schedule between its Json form and GatewayCronSchedule, and builds the short text a
 * job card shows. Reading accepts alternative key names; writing emits only the fields that belong
 * to the kind. Both toJson and label treat any kind other than "at" and "every" as "cron".
 */
#include "data/model/GatewayCronSchedule.h"

#include "data/model/CronFormat.h"
#include "util/LenientJson.h"

using namespace LenientJson;

template <> GatewayCronSchedule fromJson<GatewayCronSchedule>(const Json& json) {
    // A missing kind becomes the empty string, which toJson and label then handle as "cron".
    return {.kind = text(firstPresent(json, {"kind", "type"})).value_or(QString()),
            .at = text(firstPresent(json, {"at"})),
            .everyMs = integer(firstPresent(json, {"everyMs", "every"})),
            .expr = text(firstPresent(json, {"expr", "cron", "expression"})),
            .tz = text(firstPresent(json, {"tz", "timezone"}))};
}

Json toJson(const GatewayCronSchedule& schedule) {
    Json out = Json::object();
    if (schedule.kind == QLatin1String("at")) {
        out["kind"] = "at";
        if (schedule.at)
            out["at"] = toStd(*schedule.at);
    } else if (schedule.kind == QLatin1String("every")) {
        out["kind"] = "every";
        if (schedule.everyMs)
            out["everyMs"] = *schedule.everyMs;
    } else {
        out["kind"] = "cron";
        if (schedule.expr)
            out["expr"] = toStd(*schedule.expr);
        if (schedule.tz)
            out["tz"] = toStd(*schedule.tz);
    }
    return out;
}

QString GatewayCronSchedule::label() const {
    if (kind == QLatin1String("at")) {
        // The text is wrapped in Json so that localTime can read it the same way as a received
        // field; an absent value becomes null.
        const Json raw = at ? Json(toStd(*at)) : Json();
        if (const std::optional<QDateTime> time = localTime(&raw))
            return formatCronDateTime(*time);
        // When the text does not read as a time, the raw text is shown as received, or nothing
        // when it is absent.
        return at.value_or(QString());
    }
    if (kind == QLatin1String("every"))
        return everyMs ? QStringLiteral("Every ") + humanCronInterval(*everyMs) : QStringLiteral("Every");
    return expr.value_or(QString());
}
