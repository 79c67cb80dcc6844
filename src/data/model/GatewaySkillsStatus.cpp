/*
 * Takes the skill list from the first of "skills", "items" or "entries" that is present and keeps
 * each object entry whose skill reads with a non-empty key.
 */
#include "data/model/GatewaySkillsStatus.h"

#include "util/LenientJson.h"

template <> GatewaySkillsStatus fromJson<GatewaySkillsStatus>(const Json& json) {
    GatewaySkillsStatus status;
    const Json* list = LenientJson::firstPresent(json, {"skills", "items", "entries"});
    // A missing or non-list value gives an empty status, not an error.
    if (!list || !list->is_array())
        return status;
    for (const Json& entry : *list) {
        if (!entry.is_object())
            continue;
        GatewaySkill skill = fromJson<GatewaySkill>(entry);
        if (!skill.skillKey.isEmpty())
            status.skills << std::move(skill);
    }
    return status;
}
