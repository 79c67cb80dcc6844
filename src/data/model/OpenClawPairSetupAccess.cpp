/*
 * Maps the access text of a setup code to the enum.
 */
#include "data/model/OpenClawPairSetupAccess.h"

std::optional<OpenClawPairSetupAccess> openClawPairSetupAccessFromWire(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QString wire = text->trimmed();
    // Matching is case-sensitive after trimming: " full " is full, and "Full" is none.
    if (wire == QLatin1String("full"))
        return OpenClawPairSetupAccess::full;
    if (wire == QLatin1String("limited"))
        return OpenClawPairSetupAccess::limited;
    return std::nullopt;
}
