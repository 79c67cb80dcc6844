/*
 * Maps a skill and its enabled state to one of three display statuses, and each status to a
 * translated label and to a fixed name for the screens.
 */
#include "data/model/SkillStatus.h"
#include <QCoreApplication>

QString skillStatusLabel(SkillStatus status) {
    switch (status) {
    case SkillStatus::ready:
        return QCoreApplication::translate("SkillStatus", "就绪");
    case SkillStatus::needsSetup:
        return QCoreApplication::translate("SkillStatus", "需要设置");
    case SkillStatus::disabled:
        return QCoreApplication::translate("SkillStatus", "关闭");
    }
    // Reached only when status holds a value outside the three enumerators; gives an empty string.
    return {};
}

QString skillStatusName(SkillStatus status) {
    switch (status) {
    case SkillStatus::ready:
        return QStringLiteral("ready");
    case SkillStatus::needsSetup:
        return QStringLiteral("needsSetup");
    case SkillStatus::disabled:
        return QStringLiteral("disabled");
    }
    return {};
}

SkillStatus skillStatusOf(const GatewaySkill& skill, bool enabled) {
    // Switched off wins over everything else: a disabled skill is never reported as needing setup.
    if (!enabled)
        return SkillStatus::disabled;
    // An unknown eligibility counts as eligible. Any one blocker (platform, allowlist or missing
    // requirements) turns an enabled skill into needsSetup.
    const bool runnable = skill.eligible.value_or(true) && !skill.platformIncompatible &&
                          !skill.blockedByAllowlist && !skill.hasMissingRequirements();
    return runnable ? SkillStatus::ready : SkillStatus::needsSetup;
}
