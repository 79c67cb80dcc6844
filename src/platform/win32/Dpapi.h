#pragma once

#include <optional>
#include <string>

// The operating system's per-user data protection (DPAPI): a blob only the same Windows user can open again.
// Never shows UI; nothing when the system refuses.
std::optional<std::string> dpapiProtect(const std::string& secret);
// The secret from a blob of dpapiProtect; nothing when the blob is damaged or was sealed for another user.
std::optional<std::string> dpapiUnprotect(const std::string& blob);
