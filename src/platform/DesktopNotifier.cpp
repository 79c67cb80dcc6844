#include "platform/DesktopNotifier.h"

#include "platform/TrayMessageNotifier.h"

#ifndef Q_OS_WIN
#include "platform/FreedesktopNotifier.h"
#endif

std::unique_ptr<DesktopNotifier> DesktopNotifier::createDefault([[maybe_unused]] QSystemTrayIcon& tray) {
#ifdef Q_OS_WIN
    return std::make_unique<TrayMessageNotifier>(tray);
#else
    return std::make_unique<FreedesktopNotifier>(QDBusConnection::sessionBus());
#endif
}
