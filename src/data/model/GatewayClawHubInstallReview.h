#pragma once

#include "data/model/ClawHubSecurityAudit.h"
#include "data/model/GatewayClawHubSkillSummary.h"

#include <QDateTime>
#include <optional>

// What the user confirms before a ClawHub install: which skill, which version, from whom, and how ClawHub
// judged it.
struct GatewayClawHubInstallReview {
    QString reference; // canonical
    QString displayName;
    std::optional<QString> summary;
    QString version;
    QString publisher;
    std::optional<qint64> downloads;
    std::optional<ClawHubSecurityAudit> security;
    std::optional<QDateTime> updatedAt; // UTC

    bool operator==(const GatewayClawHubInstallReview&) const = default;

    // From a "skills.detail" answer and the hit it was asked for; none when no version or no reference can be
    // made out, since there would be nothing to install.
    static std::optional<GatewayClawHubInstallReview>
    fromDetailResponse(const Json& detail, const GatewayClawHubSkillSummary& summary);
};
