#pragma once

#include "data/model/GatewaySkill.h"

#include <QList>
#include <QString>
#include <optional>

// A ClawHub skill reference: a bare slug ("weather") or one qualified by its publisher ("@ownera/weather").
struct ClawHubSkillReference {
    QString slug;                 // case kept
    std::optional<QString> owner; // always lower case

    bool operator==(const ClawHubSkillReference&) const = default;
};

// None for blank text and for an "@" form that is not exactly "@owner/slug" with both parts non-empty.
std::optional<ClawHubSkillReference> parseClawHubSkillReference(const QString& text);

// The reference with the publisher's handle (trimmed, lower-cased) in place of the owner it names, when there
// is a handle; none when the reference does not parse.
std::optional<QString> canonicalClawHubReference(const QString& ownerHandle, const QString& reference);

// Whether skill was installed from ClawHub under this reference: same slug ignoring case and, when the
// reference names an owner, the same owner (from the skill's own slug, else its owner handle).
bool matchesClawHubReference(const GatewaySkill& skill, const ClawHubSkillReference& reference);

// Some skill was installed by asking for exactly this reference text.
bool isClawHubSkillInstalledByReference(const QList<GatewaySkill>& skills, const QString& reference);
// Some skill matches the reference and is installed at exactly this version.
bool isClawHubSkillInstalledAtVersion(const QList<GatewaySkill>& skills, const QString& reference,
                                      const QString& version);
// Some skill matches the reference, at any version.
bool isClawHubReferenceInstalled(const QList<GatewaySkill>& skills, const QString& reference);
