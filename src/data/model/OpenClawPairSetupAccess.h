#pragma once

#include <QString>
#include <optional>

// The access level a pairing setup code grants the device that redeems it.
enum class OpenClawPairSetupAccess { full = 0, limited = 1 };

// "full" or "limited" after trimming; anything else is none.
std::optional<OpenClawPairSetupAccess> openClawPairSetupAccessFromWire(const std::optional<QString>& text);
