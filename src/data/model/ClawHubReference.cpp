/*
 * Parses ClawHub skill references and compares them with the gateway's installed skills.
 * Canonicalization and the match-based checks all go through parseClawHubSkillReference, so text
 * it rejects never has a canonical form and never counts as installed through them. A match needs
 * the same slug ignoring case, plus the same lower-cased owner when the reference names one. The
 * by-reference check does not parse at all and compares raw text instead.
 */
#include "data/model/ClawHubReference.h"

#include <algorithm>

std::optional<ClawHubSkillReference> parseClawHubSkillReference(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Text without a leading "@" is taken whole as the slug, inner "/" and spaces included: "a/b"
    // gives slug "a/b" and no owner.
    if (!trimmed.startsWith(QLatin1Char('@')))
        return ClawHubSkillReference{.slug = trimmed, .owner = std::nullopt};
    // mid(1) drops the "@". "@OwnerA/Weather" splits into two parts and gives owner "ownera" with
    // slug "Weather"; "@a/b/c" has three parts and fails.
    const QStringList parts = trimmed.mid(1).split(QLatin1Char('/'));
    if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
        return std::nullopt;
    return ClawHubSkillReference{.slug = parts[1], .owner = parts[0].toLower()};
}

std::optional<QString> canonicalClawHubReference(const QString& ownerHandle, const QString& reference) {
    const std::optional<ClawHubSkillReference> parsed = parseClawHubSkillReference(reference);
    if (!parsed)
        return std::nullopt;
    const QString handle = ownerHandle.trimmed().toLower();
    // A non-blank handle replaces whatever owner the reference named: handle " OwnerB " with
    // "@ownera/x" gives "@ownerb/x". A blank handle with "x" has no owner and returns plain "x".
    const std::optional<QString> owner = handle.isEmpty() ? parsed->owner : handle;
    if (!owner)
        return parsed->slug;
    return QLatin1Char('@') + *owner + QLatin1Char('/') + parsed->slug;
}

bool matchesClawHubReference(const GatewaySkill& skill, const ClawHubSkillReference& reference) {
    if (!skill.clawHubValid || !skill.clawHubSlug)
        return false;
    // The installed slug may itself be an "@owner/slug" form, and parsing it yields the owner to
    // compare.
    const std::optional<ClawHubSkillReference> installed = parseClawHubSkillReference(*skill.clawHubSlug);
    if (!installed || installed->slug.compare(reference.slug, Qt::CaseInsensitive) != 0)
        return false;
    if (!reference.owner)
        return true;
    // The owner inside the installed slug wins over ownerHandle. reference.owner is already lower
    // case, so only the skill's side is lowered.
    const std::optional<QString> owner = installed->owner ? installed->owner : skill.ownerHandle;
    return owner && owner->toLower() == *reference.owner;
}

bool isClawHubSkillInstalledByReference(const QList<GatewaySkill>& skills, const QString& reference) {
    const QString wanted = reference.trimmed();
    if (wanted.isEmpty())
        return false;
    // Exact, case-sensitive text equality against requestedReference as stored; skills whose
    // clawHubValid is false never count.
    return std::any_of(skills.begin(), skills.end(), [&](const GatewaySkill& skill) {
        return skill.clawHubValid && skill.requestedReference == wanted;
    });
}

bool isClawHubSkillInstalledAtVersion(const QList<GatewaySkill>& skills, const QString& reference,
                                      const QString& version) {
    const std::optional<ClawHubSkillReference> parsed = parseClawHubSkillReference(reference);
    // A reference that fails to parse gives false without looking at any skill; the version must
    // be equal as text, with no ordering of versions.
    return parsed && std::any_of(skills.begin(), skills.end(), [&](const GatewaySkill& skill) {
               return matchesClawHubReference(skill, *parsed) && skill.installedVersion == version;
           });
}

bool isClawHubReferenceInstalled(const QList<GatewaySkill>& skills, const QString& reference) {
    const std::optional<ClawHubSkillReference> parsed = parseClawHubSkillReference(reference);
    return parsed && std::any_of(skills.begin(), skills.end(), [&](const GatewaySkill& skill) {
               return matchesClawHubReference(skill, *parsed);
           });
}
