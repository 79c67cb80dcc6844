#include "platform/win32/WindowTheme.h"

// windows.h comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <dwmapi.h>
// clang-format on

namespace {
// Named DWMWA_USE_IMMERSIVE_DARK_MODE in newer SDKs; older ones do not have it.
constexpr DWORD kImmersiveDarkModeAttribute = 20;
} // namespace

std::optional<bool> darkFrameWanted(const std::wstring& userSubkey) {
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, userSubkey.c_str(), L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr,
                     &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value == 0;
}

void applyWindowTheme(HWND window) {
    const auto dark = darkFrameWanted();
    if (!dark)
        return;
    const BOOL enabled = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &enabled, sizeof(enabled));
}
