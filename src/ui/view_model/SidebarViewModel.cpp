/*
 * Carries out sidebar actions against dependencies injected from QML as QPointers, any of which
 * may be null, so each action checks the ones it uses. The async actions keep QPointers to
 * themselves and to the session view model, and check both again after each await before touching
 * state or emitting. _creating and _deletingKey block a repeated create or delete while one is
 * running, and they are published through stateChanged. Failures reach the user through Notices,
 * as an action prefix followed by the gateway error text.
 */
#include "ui/view_model/SidebarViewModel.h"

#include "ui/view_model/ConnViewModel.h"
#include "ui/view_model/ServerViewModel.h"

#include "data/service/GatewayErrors.h"
#include "ui/view_model/IndexController.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"
#include "ui/view_model/SessionViewModel.h"

#include <QLoggingCategory>
#include <QUuid>

Q_LOGGING_CATEGORY(lcSidebar, "SidebarWidget")

void SidebarViewModel::_showError(const QString& action, const std::exception_ptr& error) {
    // Without a Notices object the error is dropped silently.
    if (_notices)
        _notices->showError(action + gatewayErrorText(error));
}

// Index 0 also calls switchSession with no key on the session view model. The drawer is asked to
// close before the route changes.
void SidebarViewModel::navigate(int index, const QString& path) {
    if (_index)
        _index->setSelectedNavigation(index);
    emit closeDrawerRequested();
    if (index == 0 && _viewModel)
        _viewModel->switchSession();
    if (_router)
        _router->go(path);
}

void SidebarViewModel::openSettings() {
    emit closeDrawerRequested();
    if (_router)
        _router->go(QStringLiteral("/setting"));
}

// The session view model is captured as a QPointer, so if it is already gone the call does
// nothing. Failures derived from std::exception are only logged at debug level.
void SidebarViewModel::loadSessions() {
    [](QPointer<SessionViewModel> vm) -> QCoro::Task<void> {
        if (!vm)
            co_return;
        try {
            co_await vm->listSessions();
        } catch (const std::exception& e) {
            qCDebug(lcSidebar) << "listing the sessions failed:" << e.what();
        }
    }(_viewModel);
}

void SidebarViewModel::createSession() {
    createSessionAsync();
}

QCoro::Task<void> SidebarViewModel::createSessionAsync() {
    QPointer<SidebarViewModel> self(this);
    // A second create while one is still running is ignored, and so is a create with any
    // dependency missing.
    if (_creating || !_viewModel || !_conn)
        co_return;
    if (!_conn->connected()) {
        if (_notices)
            _notices->showWarning(tr("网关尚未连接"));
        co_return;
    }
    // The flag is set and published before the await, so the screen can show that a session is
    // being created.
    _creating = true;
    emit stateChanged();
    // The key is made here as a UUID without braces, and the session is requested under it.
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QPointer<SessionViewModel> viewModel = _viewModel;
    try {
        const GatewayCreateSessionResponse created = co_await viewModel->createSession(key);
        // Either object may have been destroyed while the creation was awaited.
        if (self && viewModel) {
            // A gateway that answers without a key made the session under the key it was asked for.
            viewModel->switchSession(created.key.isEmpty() ? key : created.key);
            // Selecting -1 clears the navigation highlight, since a session rather than a
            // navigation entry is now shown.
            if (_index)
                _index->setSelectedNavigation(-1);
            emit closeDrawerRequested();
        }
    } catch (...) {
        if (self)
            self->_showError(tr("创建会话失败："), std::current_exception());
    }
    // The flag is reset whether the creation succeeded or failed, but only if the sidebar still
    // exists.
    if (self) {
        _creating = false;
        emit stateChanged();
    }
}

void SidebarViewModel::openSession(const QString& key) {
    if (_viewModel)
        _viewModel->switchSession(key);
    if (_index)
        _index->setSelectedNavigation(-1);
    emit closeDrawerRequested();
    if (_router)
        _router->go(QStringLiteral("/index"));
}

void SidebarViewModel::renameSession(const QString& key, const QString& agentId, const QString& label) {
    renameSessionAsync(key, agentId, label);
}

// The parameters are taken by value, so the coroutine keeps its own copies across the suspension.
QCoro::Task<void> SidebarViewModel::renameSessionAsync(QString key, QString agentId, QString label) {
    QPointer<SidebarViewModel> self(this);
    if (!_viewModel)
        co_return;
    QPointer<SessionViewModel> viewModel = _viewModel;
    // Operands made before co_await: g++ 12 mishandles temporaries built inside its expression.
    const std::optional<QString> agent = agentId.isEmpty() ? std::nullopt : std::optional(agentId);
    try {
        co_await viewModel->updateSessionLabel(agent, label, key);
    } catch (...) {
        if (self)
            self->_showError(tr("修改会话名称失败："), std::current_exception());
    }
}

void SidebarViewModel::deleteSession(const QString& key, const QString& agentId) {
    deleteSessionAsync(key, agentId);
}

QCoro::Task<void> SidebarViewModel::deleteSessionAsync(QString key, QString agentId) {
    QPointer<SidebarViewModel> self(this);
    // Only one delete runs at a time: a second one is ignored while any delete is in progress,
    // even for a different key.
    if (!_deletingKey.isEmpty() || !_viewModel)
        co_return;
    _deletingKey = key;
    emit stateChanged();
    QPointer<SessionViewModel> viewModel = _viewModel;
    const std::optional<QString> agent = agentId.isEmpty() ? std::nullopt : std::optional(agentId);
    try {
        co_await viewModel->deleteSession(agent, key);
        // When the deleted session was the current one, sessionKey is now empty, and the first
        // remaining session is opened. If none remain, no session is opened.
        if (viewModel && !viewModel->sessionKey()) {
            const QList<GatewaySessionEntry> left = viewModel->sessions();
            if (!left.isEmpty())
                viewModel->switchSession(left.first().key);
        }
    } catch (...) {
        if (self)
            self->_showError(tr("删除会话失败："), std::current_exception());
    }
    // The deleting key is cleared on success and on failure alike, but only if the sidebar still
    // exists.
    if (self) {
        _deletingKey.clear();
        emit stateChanged();
    }
}

void SidebarViewModel::sharePairing() {
    // Sharing needs a selected server. The route receives a copy of that server wrapped in a
    // QVariant.
    if (!_servers || !_servers->selectedServer()) {
        if (_notices)
            _notices->showWarning(tr("暂无可分享的网关配置"));
        return;
    }
    emit closeDrawerRequested();
    if (_router)
        _router->go(QStringLiteral("/qr_code"), QVariant::fromValue(*_servers->selectedServer()));
}
