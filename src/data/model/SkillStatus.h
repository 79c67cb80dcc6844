#pragma once

#include "data/model/GatewaySkill.h"

#include <QString>

// How a skill is shown: ready to use, switched on but not runnable here, or switched off.
enum class SkillStatus { ready, needsSetup, disabled };

QString skillStatusLabel(SkillStatus status);
// The status's name for the screens: "ready", "needsSetup" or "disabled".
QString skillStatusName(SkillStatus status);

// The status of skill when it is shown with the given enabled state (its own, or one the user just chose).
SkillStatus skillStatusOf(const GatewaySkill& skill, bool enabled);
