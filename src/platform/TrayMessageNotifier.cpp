/*
 * Shows notifications as tray messages; on a click it emits activated with the tag of the most
 * recently shown message.
 */
#include "platform/TrayMessageNotifier.h"

#include <QSystemTrayIcon>

TrayMessageNotifier::TrayMessageNotifier(QSystemTrayIcon& tray, QObject* parent)
    : DesktopNotifier(parent), _tray(tray) {
    connect(&_tray, &QSystemTrayIcon::messageClicked, this, [this] { emit activated(_latestTag); });
}

void TrayMessageNotifier::notify(const QString& title, const QString& body, const QString& tag) {
    _latestTag = tag;
    _tray.showMessage(title, body, QSystemTrayIcon::Information);
}
