#pragma once

#include "util/Json.h"

#include <QString>
#include <optional>

enum class ClawHubSecurityVerdict { clean, suspicious, blocked, unknown };

// ClawHub's moderation result for a skill: the verdict this program understands and the registry's own word.
struct ClawHubSecurityAudit {
    ClawHubSecurityVerdict verdict = ClawHubSecurityVerdict::unknown;
    std::optional<QString> verdictText;

    bool operator==(const ClawHubSecurityAudit&) const = default;

    // None without a moderation object, and when it neither flags the skill nor names a verdict.
    static std::optional<ClawHubSecurityAudit> fromJson(const Json* moderation);
};
