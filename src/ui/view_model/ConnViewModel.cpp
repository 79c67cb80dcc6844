/*
 * Relays the gateway repository's state and its changed signal to screens, and drives connecting.
 * connectAsync reads the selected server from ServerRepository and connects. For a device-token
 * server whose granted scopes differ from the stored ones, it saves the granted scopes and
 * connects again with them. The plain invokables pass each coroutine to runDetached with this
 * file's logging category and a label.
 */
#include "ui/view_model/ConnViewModel.h"

#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "data/service/GatewayConnectConfig.h"
#include "util/DetachedTask.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcConnViewModel, "ConnViewModel")

ConnViewModel::ConnViewModel(GatewayRepository& gateway, ServerRepository& servers, QObject* parent)
    : QObject(parent), _gateway(gateway), _servers(servers) {
    QObject::connect(&_gateway, &GatewayRepository::changed, this, &ConnViewModel::changed);
}

bool ConnViewModel::connected() const {
    return _gateway.connected();
}

bool ConnViewModel::isReconnecting() const {
    return _gateway.isReconnecting();
}

QString ConnViewModel::statusMessage() const {
    return _gateway.statusMessageText();
}

QCoro::Task<void> ConnViewModel::connectAsync() {
    const std::optional<ServerConfig> server = _servers.selectedServer();
    if (!server) {
        emit changed();
        co_return;
    }
    // The view model can be deleted while the first connect is awaited; this guard keeps the scope
    // step from running on it then.
    QPointer<ConnViewModel> self(this);
    co_await _gateway.connect(GatewayConnectConfig::fromServer(*server));
    if (!self)
        co_return;
    // The second connect uses the updated config, so the connection asks for the same scopes that
    // are now stored.
    if (const std::optional<ServerConfig> updated = _learnGrantedScopes(*server))
        co_await _gateway.connect(GatewayConnectConfig::fromServer(*updated));
}

QCoro::Task<void> ConnViewModel::reconnectAsync() {
    return _gateway.reconnect();
}

QCoro::Task<void> ConnViewModel::disconnectAsync() {
    return _gateway.disconnect();
}

QCoro::Task<OpenClawDevicePairSetupCodeResponse>
ConnViewModel::devicePairSetupCode(OpenClawPairSetupAccess access) {
    return _gateway.devicePairSetupCode(access);
}

void ConnViewModel::connect() {
    runDetached(connectAsync(), lcConnViewModel(), "Connect");
}

void ConnViewModel::reconnect() {
    runDetached(reconnectAsync(), lcConnViewModel(), "Reconnect");
}

void ConnViewModel::disconnect() {
    runDetached(disconnectAsync(), lcConnViewModel(), "Disconnect");
}

std::optional<ServerConfig> ConnViewModel::_learnGrantedScopes(const ServerConfig& server) {
    if (!server.isDeviceTokenAuth())
        return std::nullopt;
    const std::optional<QStringList> granted = _gateway.grantedScopes();
    if (!granted || _sameScopes(server.operatorScopes, *granted))
        return std::nullopt;
    // The stored server is replaced by a copy carrying the granted scopes, and changed tells
    // screens to read it again.
    const ServerConfig updated = server.copyWith({.operatorScopes = *granted});
    _servers.updateServer(server.id, updated);
    emit changed();
    return updated;
}

bool ConnViewModel::_sameScopes(const QStringList& stored, const QStringList& granted) {
    // Order is ignored: stored [a, b] and granted [b, a] count as the same scopes.
    return stored.size() == granted.size() &&
           std::all_of(stored.begin(), stored.end(), [&](const QString& s) { return granted.contains(s); });
}
