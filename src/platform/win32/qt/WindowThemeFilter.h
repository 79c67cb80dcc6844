#pragma once

#include <QAbstractNativeEventFilter>

class QWindow;

// Keeps the title bar of Qt's windows in the user's app theme. Qt owns the native windows, so instead of a
// window procedure of our own this filter sees their messages: a colourisation change applies the theme
// again. DPI and font changes are left to Qt, which moves the window to the rectangle Windows suggests under
// per-monitor DPI awareness and re-reads the system fonts itself.
class WindowThemeFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Applies the theme to a window that already has its native handle.
    static void apply(QWindow& window);
};
