/*
 * Reads the hits of a ClawHub search answer and chooses what reference to install each by. Entries
 * are kept in answer order; optional fields stay none when absent or of the wrong type.
 */
#include "data/model/GatewayClawHubSkillSummary.h"

#include "util/LenientJson.h"

using namespace LenientJson;

QString GatewayClawHubSkillSummary::reference() const {
    // A missing, empty or all-space installRef falls back to the slug; otherwise the trimmed
    // installRef is returned.
    const QString ref = installRef.value_or(QString()).trimmed();
    return ref.isEmpty() ? slug : ref;
}

QList<GatewayClawHubSkillSummary> GatewayClawHubSkillSummary::listFromSearchResponse(const Json& response) {
    QList<GatewayClawHubSkillSummary> hits;
    const Json& results = member(response, "results");
    // A missing or non-array "results" yields an empty list instead of failing.
    if (!results.is_array())
        return hits;
    for (const Json& entry : results) {
        const std::optional<QString> slug = text(firstPresent(entry, {"slug"}));
        const std::optional<QString> displayName = text(firstPresent(entry, {"displayName"}));
        if (!slug || !displayName)
            continue;
        const Json& installOnly = member(entry, "installOnly");
        // installOnly is set only from a JSON boolean; a string "true" leaves it none.
        hits << GatewayClawHubSkillSummary{
            .slug = *slug,
            .installRef = text(firstPresent(entry, {"installRef"})),
            .installOnly = installOnly.is_boolean() ? std::optional(installOnly.get<bool>()) : std::nullopt,
            .displayName = *displayName,
            .summary = text(firstPresent(entry, {"summary"})),
            .version = text(firstPresent(entry, {"version"}))};
    }
    return hits;
}
