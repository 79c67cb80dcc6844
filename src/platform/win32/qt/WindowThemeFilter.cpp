/*
 * Applies the title-bar theme again to top-level windows on each colourisation change; apply sets
 * it on one window directly.
 */
#include "platform/win32/qt/WindowThemeFilter.h"

#include "platform/win32/WindowTheme.h"

#include <QWindow>
#include <windows.h>

bool WindowThemeFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "windows_generic_MSG")
        return false;
    const auto* msg = static_cast<const MSG*>(message);
    // Only a window that is its own root ancestor is a top-level window with a frame; child
    // windows are skipped.
    if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED && GetAncestor(msg->hwnd, GA_ROOT) == msg->hwnd)
        applyWindowTheme(msg->hwnd);
    return false;
}

void WindowThemeFilter::apply(QWindow& window) {
    applyWindowTheme(reinterpret_cast<HWND>(window.winId()));
}
