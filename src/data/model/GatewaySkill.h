#pragma once

#include "util/FromJson.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One skill as "skills.status" reports it, with what ClawHub recorded when it installed the skill.
struct GatewaySkill {
    QString skillKey;
    QString name; // as sent, untrimmed
    std::optional<QString> description;
    bool disabled = false;
    std::optional<bool> eligible; // none counts as eligible
    bool blockedByAllowlist = false;
    bool platformIncompatible = false;
    // Requirement kind ("bins", "env", …) to the list of what is missing of it.
    Json missing = Json::object();
    std::optional<QString> clawHubSlug;
    bool clawHubValid = false;
    std::optional<QString> requestedReference;
    std::optional<QString> ownerHandle;
    std::optional<QString> installedVersion;

    bool operator==(const GatewaySkill&) const = default;

    bool hasMissingRequirements() const;
    // "缺少命令: git、gh" and the like, one per requirement kind with missing items, in the gateway's order.
    QStringList missingLabels() const;
};

// Lenient about keys, strict about the four blocking flags: one of them present with a type other than
// boolean throws std::runtime_error, failing the whole answer it belongs to.
template <> GatewaySkill fromJson<GatewaySkill>(const Json& json);
