#include "data/model/SkillStatus.h"

QString skillStatusLabel(SkillStatus status) {
    switch (status) {
    case SkillStatus::ready:
        return QStringLiteral("就绪");
    case SkillStatus::needsSetup:
        return QStringLiteral("需要设置");
    case SkillStatus::disabled:
        return QStringLiteral("关闭");
    }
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
    if (!enabled)
        return SkillStatus::disabled;
    const bool runnable = skill.eligible.value_or(true) && !skill.platformIncompatible &&
                          !skill.blockedByAllowlist && !skill.hasMissingRequirements();
    return runnable ? SkillStatus::ready : SkillStatus::needsSetup;
}
