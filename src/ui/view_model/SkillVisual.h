#pragma once

#include <QString>

// A skill's icon and tint on the screens: names of an Icons path and of a Theme tint colour.
struct SkillVisual {
    QString icon;
    QString tint;

    bool operator==(const SkillVisual&) const = default;
};

// The first match word of a fixed table contained in the lower-cased key decides; a key matching none gets
// the puzzle piece in one of six tints, always the same one for the same key.
SkillVisual skillVisualOf(const QString& skillKey);
