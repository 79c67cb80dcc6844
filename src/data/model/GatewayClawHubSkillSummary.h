#pragma once

#include "util/Json.h"

#include <QList>
#include <QString>
#include <optional>

// One hit of a ClawHub search made through the gateway.
struct GatewayClawHubSkillSummary {
    QString slug;
    std::optional<QString> installRef;
    // Set when ClawHub offers the hit for install only: the gateway has no details to review for it.
    std::optional<bool> installOnly;
    QString displayName;
    std::optional<QString> summary;
    std::optional<QString> version;

    bool operator==(const GatewayClawHubSkillSummary&) const = default;

    // What to ask the gateway for: the install reference it gave, else the slug.
    QString reference() const;

    // The hits of a "skills.search" answer in order; those without a slug or a display name are skipped.
    static QList<GatewayClawHubSkillSummary> listFromSearchResponse(const Json& response);
};
