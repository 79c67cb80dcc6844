#pragma once

#include <optional>
#include <string>

// The handle type of windows.h, declared so that users of this header need not take in all of windows.h.
struct HWND__;

// Where Windows keeps the user's choice between light and dark apps.
inline constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Whether the apps under the current user's key should have a dark frame: "AppsUseLightTheme" is 0. Nothing
// when the value is missing or not a DWORD, so the caller leaves the frame as the system drew it.
std::optional<bool> darkFrameWanted(const std::wstring& userSubkey = kPersonalizeKey);

// Sets the window's immersive dark-mode attribute from darkFrameWanted(); does nothing when that is unknown.
// Called again when the colourisation changes, so a switch back to light clears the attribute.
void applyWindowTheme(HWND__* window);
