/*
 * Carries out the sidebar's actions: navigation, opening settings or the pairing screen, and
 * listing, creating, renaming and deleting sessions through SessionViewModel. Each session action
 * is a plain slot that starts a coroutine and drops its task. Each coroutine holds QPointer copies
 * of the sidebar and the view model and checks them after every co_await, because either may be
 * destroyed while the gateway answers. The _creating and _deletingKey flags, announced through
 * stateChanged, keep a second create or delete from starting while one runs.
 */
#include "ui/widget/SidebarWidgetState.h"

#include "app/Router.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "data/service/GatewayErrors.h"
#include "ui/view_model/IndexController.h"
#include "ui/view_model/SessionViewModel.h"
#include "ui/widget/Notices.h"

#include <QLoggingCategory>
#include <QUuid>

Q_LOGGING_CATEGORY(lcSidebar, "SidebarWidget")

void SidebarWidgetState::_showError(const QString& action, const std::exception_ptr& error) {
    if (_notices)
        _notices->showError(action + gatewayErrorText(error));
}

void SidebarWidgetState::navigate(int index, const QString& path) {
    if (_index)
        _index->setSelectedNavigation(index);
    emit closeDrawerRequested();
    // Only the first navigation entry also calls switchSession() on the view model, with no key,
    // before the route changes.
    if (index == 0 && _viewModel)
        _viewModel->switchSession();
    if (_router)
        _router->go(path);
}

void SidebarWidgetState::openSettings() {
    emit closeDrawerRequested();
    if (_router)
        _router->go(QStringLiteral("/setting"));
}

void SidebarWidgetState::loadSessions() {
    // The view model is passed as a QPointer argument so that it is stored in the coroutine frame.
    // A failed listing is only logged at debug level and never shown.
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

void SidebarWidgetState::createSession() {
    createSessionAndWait();
}

QCoro::Task<void> SidebarWidgetState::createSessionAndWait() {
    QPointer<SidebarWidgetState> self(this);
    // Returns at once while another create is running or when the view model or the gateway is
    // missing.
    if (_creating || !_viewModel || !_gateway)
        co_return;
    if (!_gateway->connected()) {
        if (_notices)
            _notices->showWarning(QStringLiteral("网关尚未连接"));
        co_return;
    }
    _creating = true;
    emit stateChanged();
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QPointer<SessionViewModel> viewModel = _viewModel;
    try {
        const GatewayCreateSessionResponse created = co_await viewModel->createSession(key);
        // Checked again because the sidebar or the view model may have been destroyed during the
        // await.
        if (self && viewModel) {
            // A gateway that answers without a key made the session under the key it was asked for.
            viewModel->switchSession(created.key.isEmpty() ? key : created.key);
            if (_index)
                _index->setSelectedNavigation(-1);
            emit closeDrawerRequested();
        }
    } catch (...) {
        if (self)
            self->_showError(QStringLiteral("创建会话失败："), std::current_exception());
    }
    if (self) {
        _creating = false;
        emit stateChanged();
    }
}

void SidebarWidgetState::openSession(const QString& key) {
    if (_viewModel)
        _viewModel->switchSession(key);
    if (_index)
        _index->setSelectedNavigation(-1);
    emit closeDrawerRequested();
    if (_router)
        _router->go(QStringLiteral("/index"));
}

void SidebarWidgetState::renameSession(const QString& key, const QString& agentId, const QString& label) {
    renameSessionAndWait(key, agentId, label);
}

QCoro::Task<void> SidebarWidgetState::renameSessionAndWait(QString key, QString agentId, QString label) {
    QPointer<SidebarWidgetState> self(this);
    if (!_viewModel)
        co_return;
    QPointer<SessionViewModel> viewModel = _viewModel;
    // Operands made before co_await: g++ 12 mishandles temporaries built inside its expression.
    const std::optional<QString> agent = agentId.isEmpty() ? std::nullopt : std::optional(agentId);
    try {
        co_await viewModel->updateSessionLabel(agent, label, key);
    } catch (...) {
        if (self)
            self->_showError(QStringLiteral("修改会话名称失败："), std::current_exception());
    }
}

void SidebarWidgetState::deleteSession(const QString& key, const QString& agentId) {
    deleteSessionAndWait(key, agentId);
}

QCoro::Task<void> SidebarWidgetState::deleteSessionAndWait(QString key, QString agentId) {
    QPointer<SidebarWidgetState> self(this);
    // Only one delete runs at a time: _deletingKey holds the key being deleted and is empty when
    // idle.
    if (!_deletingKey.isEmpty() || !_viewModel)
        co_return;
    _deletingKey = key;
    emit stateChanged();
    QPointer<SessionViewModel> viewModel = _viewModel;
    const std::optional<QString> agent = agentId.isEmpty() ? std::nullopt : std::optional(agentId);
    try {
        co_await viewModel->deleteSession(agent, key);
        // When the view model reports no current session key after the delete, the first remaining
        // session becomes current. With no sessions left, nothing is switched.
        if (viewModel && !viewModel->sessionKey()) {
            const QList<GatewaySessionEntry> left = viewModel->sessions();
            if (!left.isEmpty())
                viewModel->switchSession(left.first().key);
        }
    } catch (...) {
        if (self)
            self->_showError(QStringLiteral("删除会话失败："), std::current_exception());
    }
    if (self) {
        _deletingKey.clear();
        emit stateChanged();
    }
}

void SidebarWidgetState::sharePairing() {
    // Without a selected server, only a warning notice is shown and the drawer stays open.
    // Otherwise a copy of the selected server's value is passed to the QR code route.
    if (!_servers || !_servers->selectedServer()) {
        if (_notices)
            _notices->showWarning(QStringLiteral("暂无可分享的网关配置"));
        return;
    }
    emit closeDrawerRequested();
    if (_router)
        _router->go(QStringLiteral("/qr_code"), QVariant::fromValue(*_servers->selectedServer()));
}
