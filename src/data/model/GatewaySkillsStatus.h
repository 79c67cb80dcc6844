#pragma once

#include "data/model/GatewaySkill.h"

// The answer of "skills.status": the gateway's skills in its order, those without a key left out.
struct GatewaySkillsStatus {
    QList<GatewaySkill> skills;

    bool operator==(const GatewaySkillsStatus&) const = default;
};

// Throws std::runtime_error when one skill fails its read.
template <> GatewaySkillsStatus fromJson<GatewaySkillsStatus>(const Json& json);
