#pragma once

#include <QObject>

// State of the main window that outlives any one build of it: whether the sidebar stands as a fixed panel
// beside the page, and which navigation entry of the sidebar is highlighted (shared by every sidebar, the
// panel's and the drawer's).
class IndexController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool sideBarVisible READ sideBarVisible NOTIFY changed)
    // 0 chat, 1 cron jobs, 2 gateways, 3 skills; -1 when a session is highlighted instead.
    Q_PROPERTY(int selectedNavigation READ selectedNavigation WRITE setSelectedNavigation NOTIFY changed)

public:
    using QObject::QObject;

    bool sideBarVisible() const { return _sideBarVisible; }
    int selectedNavigation() const { return _selectedNavigation; }
    void setSelectedNavigation(int index);

    Q_INVOKABLE void switchSideBarVisible();

signals:
    void changed();

private:
    bool _sideBarVisible = false;
    int _selectedNavigation = 0;
};
