#pragma once

#include "platform/DesktopNotifier.h"

#include <QDBusConnection>
#include <QHash>

// Notifications through the freedesktop notification service (org.freedesktop.Notifications) on a D-Bus
// connection, the session bus in the app. Each carries a default action, which the service reports when the
// notification is clicked. Calls never block: a bus without the service leaves the notification unshown.
class FreedesktopNotifier : public DesktopNotifier {
    Q_OBJECT

public:
    explicit FreedesktopNotifier(QDBusConnection bus, QObject* parent = nullptr);

    void notify(const QString& title, const QString& body, const QString& tag) override;

private slots:
    void _onActionInvoked(uint id, const QString& action);
    void _onClosed(uint id, uint reason);

private:
    QDBusConnection _bus;
    // The tag of each notification the service shows, by the id it gave.
    QHash<uint, QString> _tags;
    // Whether the service reads markup in the body, where plain text must be escaped.
    bool _bodyMarkup = false;
};
