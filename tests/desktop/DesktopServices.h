#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The desktop's own services on the session bus the test runs in (dbus-run-session gives each test a private
// one): the real notification service (dunst), a tray host (trayer), and a watch on the bus that records each
// notification the app asks for. Each is started when asked and stopped with this object.
class DesktopServices {
public:
    struct Notification {
        QString summary;
        QString body;
    };

    DesktopServices() = default;
    ~DesktopServices();

    // Each returns false (with the reason on stderr) when the service does not come up.
    bool startNotificationService();
    bool startTray();
    bool watchNotifications();

    // The "Notify" calls seen on the bus so far, oldest first.
    std::vector<Notification> notifications();
    // dunstctl's answer, trimmed ("count displayed", "action 0", …).
    QString dunstctl(const QStringList& arguments);

private:
    QProcess& _start(const QString& program, const QStringList& arguments);

    std::vector<std::unique_ptr<QProcess>> _processes;
    QProcess* _monitor = nullptr;
    QByteArray _monitored;
};
