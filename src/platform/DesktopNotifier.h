#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QSystemTrayIcon;

// The desktop's own notifications, outside the window: a title, a line of text, and word back when the user
// clicks one.
class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows a notification. A click on it reports tag on activated.
    virtual void notify(const QString& title, const QString& body, const QString& tag) = 0;

    // This platform's notifications: on Windows the tray icon's message, elsewhere the freedesktop notification
    // service on the session bus. The tray must outlive the notifier.
    static std::unique_ptr<DesktopNotifier> createDefault(QSystemTrayIcon& tray);

signals:
    void activated(const QString& tag);
};
