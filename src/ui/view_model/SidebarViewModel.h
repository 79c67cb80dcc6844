#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class ConnViewModel;
class IndexController;
class Notices;
class Router;
class ServerViewModel;
class SessionViewModel;

Q_MOC_INCLUDE("ui/view_model/Router.h")
Q_MOC_INCLUDE("ui/view_model/ConnViewModel.h")
Q_MOC_INCLUDE("ui/view_model/ServerViewModel.h")
Q_MOC_INCLUDE("ui/view_model/IndexController.h")
Q_MOC_INCLUDE("ui/view_model/SessionViewModel.h")
Q_MOC_INCLUDE("ui/view_model/Notices.h")

// The state and actions of one sidebar (the fixed panel's or the drawer's): navigation, creating, opening,
// renaming and deleting sessions, and the pairing shortcut. Results that arrive after the sidebar is gone are
// dropped; the one thing a sidebar cannot do itself, closing the drawer it sits in, it asks for.
class SidebarViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(SessionViewModel* viewModel MEMBER _viewModel NOTIFY dependenciesChanged)
    Q_PROPERTY(ConnViewModel* conn MEMBER _conn NOTIFY dependenciesChanged)
    Q_PROPERTY(ServerViewModel* servers MEMBER _servers NOTIFY dependenciesChanged)
    Q_PROPERTY(IndexController* indexController MEMBER _index NOTIFY dependenciesChanged)
    Q_PROPERTY(Router* router MEMBER _router NOTIFY dependenciesChanged)
    Q_PROPERTY(Notices* notices MEMBER _notices NOTIFY dependenciesChanged)
    // A new session is being created.
    Q_PROPERTY(bool creating READ creating NOTIFY stateChanged)
    // The key of the session being deleted; empty when none is.
    Q_PROPERTY(QString deletingKey READ deletingKey NOTIFY stateChanged)

public:
    using QObject::QObject;

    bool creating() const { return _creating; }
    QString deletingKey() const { return _deletingKey; }

    // A navigation entry: highlights it, then goes to its path ("聊天" reloads the current session first).
    Q_INVOKABLE void navigate(int index, const QString& path);
    Q_INVOKABLE void openSettings();
    // Asked once the sidebar is on screen; a failure leaves the list as it was.
    Q_INVOKABLE void loadSessions();
    Q_INVOKABLE void createSession();
    Q_INVOKABLE void openSession(const QString& key);
    Q_INVOKABLE void renameSession(const QString& key, const QString& agentId, const QString& label);
    Q_INVOKABLE void deleteSession(const QString& key, const QString& agentId);
    Q_INVOKABLE void sharePairing();

    QCoro::Task<void> createSessionAsync();
    QCoro::Task<void> renameSessionAsync(QString key, QString agentId, QString label);
    QCoro::Task<void> deleteSessionAsync(QString key, QString agentId);

signals:
    void dependenciesChanged();
    void stateChanged();
    void closeDrawerRequested();

private:
    void _showError(const QString& action, const std::exception_ptr& error);

    QPointer<SessionViewModel> _viewModel;
    QPointer<ConnViewModel> _conn;
    QPointer<ServerViewModel> _servers;
    QPointer<IndexController> _index;
    QPointer<Router> _router;
    QPointer<Notices> _notices;
    bool _creating = false;
    QString _deletingKey;
};
