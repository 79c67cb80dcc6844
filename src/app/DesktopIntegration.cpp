/*
 * Builds the tray icon, its menu and a sidebar view model that acts for the sidebar, then hands
 * the tray state, the window and a notifier made on the tray to the shared NotificationCenter.
 * From then on the center drives this object through signals: its waiting count redraws the badge,
 * its paused state keeps the menu's check mark in step, and its open requests raise the window on
 * a session. An event filter on the window turns a close into hiding. The destructor takes back
 * from the center all the constructor gave it.
 */
#include "app/DesktopIntegration.h"

#include "app/Providers.h"
#include "platform/DesktopNotifier.h"
#include "ui/view_model/ConnViewModel.h"
#include "ui/view_model/IndexController.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/NotificationCenter.h"
#include "ui/view_model/Router.h"
#include "ui/view_model/SessionViewModel.h"
#include "ui/view_model/SidebarViewModel.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QWindow>

namespace {
const QString kAppIcon = QStringLiteral(":/assets/images/icon.jpg");

// The app's icon with the number of what waits in a red disc at its corner; the plain icon when nothing does.
QIcon iconWithBadge(int count) {
    // Scaled to fit 64 by 64 keeping the aspect ratio; a count of zero or less returns this plain
    // picture.
    QPixmap pixmap = QPixmap(kAppIcon).scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (count <= 0)
        return QIcon(pixmap);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The disc covers the top-right 60 percent of each side: on a 64 by 64 icon it spans x 25.6 to
    // 64 and y 0 to 38.4, and its digits are 26 pixels high (0.7 of 38.4, truncated).
    const QRectF disc(pixmap.width() * 0.4, 0, pixmap.width() * 0.6, pixmap.height() * 0.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xB4, 0xAB).darker(160));
    painter.drawEllipse(disc);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(int(disc.height() * 0.7));
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Counts above nine show as 9+, so at most two characters must fit in the disc.
    painter.drawText(disc, Qt::AlignCenter, count > 9 ? QStringLiteral("9+") : QString::number(count));
    return QIcon(pixmap);
}
} // namespace

DesktopIntegration::DesktopIntegration(QWindow& window, Providers& providers, QObject* parent)
    : QObject(parent), _window(&window), _center(providers.notificationCenter()),
      _navigator(std::make_unique<SidebarViewModel>()), _menu(std::make_unique<QMenu>()),
      _tray(std::make_unique<QSystemTrayIcon>()) {
    // Given the same objects the screens use, so createSession and openSession below act on the
    // app's live sessions and router.
    _navigator->setProperty("viewModel", QVariant::fromValue(&providers.sessionViewModel()));
    _navigator->setProperty("conn", QVariant::fromValue(&providers.connViewModel()));
    _navigator->setProperty("indexController", QVariant::fromValue(&providers.indexController()));
    _navigator->setProperty("router", QVariant::fromValue(&providers.router()));
    _navigator->setProperty("notices", QVariant::fromValue(&providers.notices()));

    connect(_menu->addAction(tr("打开主窗口")), &QAction::triggered, this, &DesktopIntegration::raiseWindow);
    connect(_menu->addAction(tr("新建会话")), &QAction::triggered, this, [this] {
        raiseWindow();
        _navigator->createSession();
    });
    _pause = _menu->addAction(tr("暂停通知"));
    _pause->setCheckable(true);
    _pause->setChecked(_center.paused());
    connect(_pause, &QAction::toggled, &_center, &NotificationCenter::setPaused);
    // Follows pause changes made elsewhere; setting the state it already has emits no toggled, so
    // the two connections do not loop.
    connect(&_center, &NotificationCenter::pausedChanged, _pause, [this] { _pause->setChecked(_center.paused()); });
    _menu->addSeparator();
    // Queued, so quitting begins only after the menu's handler has returned.
    connect(_menu->addAction(tr("退出")), &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    _tray->setContextMenu(_menu.get());
    connect(_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            raiseWindow();
    });
    connect(&_center, &NotificationCenter::waitingCountChanged, this, &DesktopIntegration::_showWaiting);
    // Draws the badge for the count the center already holds, before any change arrives.
    _showWaiting();

    const bool trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    // Without a tray the icon stays hidden and the center is told so, which also keeps the close
    // filter from hiding the window.
    if (trayAvailable)
        _tray->show();
    _center.setTrayAvailable(trayAvailable);
    _center.setWindow(&window);
    _center.setNotifier(DesktopNotifier::createDefault(*_tray));
    connect(&_center, &NotificationCenter::openRequested, this, &DesktopIntegration::_openOn);
    window.installEventFilter(this);
}

DesktopIntegration::~DesktopIntegration() {
    // The notifier was built on the tray, which goes with this object, so the center is left
    // holding neither it nor the window.
    _center.setNotifier(nullptr);
    _center.setWindow(nullptr);
    _center.setTrayAvailable(false);
}

void DesktopIntegration::raiseWindow() {
    if (!_window)
        return;
    // Clears only the minimized state, so a maximized or full-screen window comes back as it was.
    _window->setWindowStates(_window->windowStates() & ~Qt::WindowMinimized);
    _window->show();
    _window->raise();
    _window->requestActivate();
}

bool DesktopIntegration::eventFilter(QObject* watched, QEvent* event) {
    // Into the tray instead of closed: the app and its connection stay, and 退出 ends them.
    if (watched == _window && event->type() == QEvent::Close && _center.closeToTray() && _tray->isVisible()) {
        event->ignore();
        _window->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void DesktopIntegration::_openOn(const QString& sessionKey) {
    raiseWindow();
    // An empty key only brings the window forward.
    if (!sessionKey.isEmpty())
        _navigator->openSession(sessionKey);
}

void DesktopIntegration::_showWaiting() {
    const int count = _center.waitingCount();
    _tray->setIcon(iconWithBadge(count));
    _tray->setToolTip(count > 0 ? tr("Kelvar助手 · %1 项等待处理").arg(count) : tr("Kelvar助手"));
}
