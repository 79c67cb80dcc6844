/*
 * Picks a skill's icon and tint by searching the lower-cased key for each word of an ordered table
 * in turn, and falls back to a tint chosen by a character checksum.
 */
#include "ui/view_model/SkillVisual.h"

#include <array>

namespace {
// All three fields are Latin-1 names, wrapped as QLatin1String when matched or returned.
struct VisualRule {
    const char* word;
    const char* icon;
    const char* tint;
};

// In order: the first word found wins, so "apple-notes" and "notion" come before "note", and any key with
// "cam" in it takes the camera.
constexpr std::array kRules{
    VisualRule{"1password", "lock", "tintBlue"},
    VisualRule{"reminders", "checklist", "tintOrange"},
    VisualRule{"apple-notes", "notePen", "tintYellow"},
    VisualRule{"bear", "paw", "tintOrange"},
    VisualRule{"blog", "feed", "tintOrange"},
    VisualRule{"blucli", "speaker", "tintLightBlue"},
    VisualRule{"browser", "globe", "tintBlue"},
    VisualRule{"automation", "robot", "tintPurple"},
    VisualRule{"cam", "camera", "tintPink"},
    VisualRule{"snap", "camera", "tintPink"},
    VisualRule{"canvas", "dashboard", "tintTeal"},
    VisualRule{"mail", "envelope", "tintLightBlue"},
    VisualRule{"calendar", "calendar", "tintRed"},
    VisualRule{"weather", "sun", "tintYellow"},
    VisualRule{"github", "code", "tintGrey"},
    VisualRule{"spotify", "musicNote", "tintGreen"},
    VisualRule{"music", "musicNote", "tintPink"},
    VisualRule{"notion", "document", "tintGrey"},
    VisualRule{"note", "stickyNote", "tintYellow"},
    VisualRule{"shell", "terminal", "tintGreen"},
    VisualRule{"file", "folder", "tintBlue"},
    VisualRule{"image", "image", "tintPurple"},
    VisualRule{"screen", "monitor", "tintTeal"},
};

// Six tints for keys that match no rule, indexed by the checksum modulo the array size.
constexpr std::array kFallbackTints{"tintBlue",   "tintGreen",     "tintPurple",
                                    "tintOrange", "tintLightBlue", "tintRed"};
} // namespace

SkillVisual skillVisualOf(const QString& skillKey) {
    // Lower-casing makes matching case-insensitive, so "Apple-Notes" matches "apple-notes".
    const QString key = skillKey.toLower();
    for (const VisualRule& rule : kRules)
        if (key.contains(QLatin1String(rule.word)))
            return {QLatin1String(rule.icon), QLatin1String(rule.tint)};
    // Adds the UTF-16 code units in an unsigned sum that wraps on overflow, so order does not
    // matter. For example, "ab" gives 97 + 98 = 195, and 195 % 6 = 3 selects tintOrange, as does
    // "ba".
    unsigned sum = 0;
    for (const QChar unit : key)
        sum += unit.unicode();
    return {QStringLiteral("extension"), QLatin1String(kFallbackTints[sum % kFallbackTints.size()])};
}
