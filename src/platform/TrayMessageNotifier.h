#pragma once

#include "platform/DesktopNotifier.h"

class QSystemTrayIcon;

// Notifications as the tray icon's message (a toast on Windows). The tray shows one message at a time, so a
// click answers for the latest.
class TrayMessageNotifier : public DesktopNotifier {
    Q_OBJECT

public:
    explicit TrayMessageNotifier(QSystemTrayIcon& tray, QObject* parent = nullptr);

    void notify(const QString& title, const QString& body, const QString& tag) override;

private:
    QSystemTrayIcon& _tray;
    QString _latestTag;
};
