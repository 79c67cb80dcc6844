#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class NotificationCenter;
class Providers;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QWindow;
class SidebarViewModel;

// The app's presence on the desktop beside its window: the tray icon with its badge for what waits and its
// menu (打开主窗口, 新建会话, 暂停通知, 退出), closing the window into the tray, and bringing the window forward
// on the session of a clicked notification. Where the desktop has no tray there is no icon, and closing the
// window closes it as before.
class DesktopIntegration : public QObject {
    Q_OBJECT

public:
    DesktopIntegration(QWindow& window, Providers& providers, QObject* parent = nullptr);
    ~DesktopIntegration() override;

    // The tray's menu, for tests that pick its entries as a user does.
    QMenu& trayMenu() { return *_menu; }
    QSystemTrayIcon& trayIcon() { return *_tray; }
    void raiseWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _openOn(const QString& sessionKey);
    void _showWaiting();

    QPointer<QWindow> _window;
    NotificationCenter& _center;
    // Creates and opens sessions as the sidebar does.
    std::unique_ptr<SidebarViewModel> _navigator;
    std::unique_ptr<QMenu> _menu;
    std::unique_ptr<QSystemTrayIcon> _tray; // goes before the menu it shows
    QAction* _pause = nullptr;
};
