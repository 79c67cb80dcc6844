/*
 * Exposes the saved servers to the list screen and the editor by passing each call on to the
 * server and gateway repositories. It builds the card maps for QML from the records and
 * ServerCardFormat. The repository's changed signal is forwarded as this object's changed signal,
 * so every list property refreshes together. removeServer disconnects the gateway before deleting
 * the selected server, and it reports the deletion through serverRemoved.
 */
#include "ui/view_model/ServerViewModel.h"

#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "ui/view_model/ServerCardFormat.h"
#include "util/DetachedTask.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcServerViewModel, "ServerViewModel")

ServerViewModel::ServerViewModel(GatewayRepository& gateway, ServerRepository& servers, QObject* parent)
    : QObject(parent), _gateway(gateway), _servers(servers) {
    // Every repository change reaches QML through this object's own changed signal.
    QObject::connect(&_servers, &ServerRepository::changed, this, &ServerViewModel::changed);
}

const QList<ServerConfig>& ServerViewModel::servers() const {
    return _servers.servers();
}

const std::optional<ServerConfig>& ServerViewModel::selectedServer() const {
    return _servers.selectedServer();
}

QString ServerViewModel::selectedServerId() const {
    const std::optional<ServerConfig>& selected = selectedServer();
    return selected ? selected->id : QString();
}

std::optional<ServerConfig> ServerViewModel::defaultServer() const {
    return _servers.defaultServer();
}

int ServerViewModel::count() const {
    return _servers.count();
}

QVariantList ServerViewModel::serverCards() const {
    // A card's isDefault comes from the default server, not the selected one.
    const std::optional<ServerConfig> chosen = defaultServer();
    // One timestamp serves all cards, so their ages are consistent with each other.
    const QDateTime now = QDateTime::currentDateTime();
    QVariantList cards;
    for (const ServerConfig& s : servers())
        cards << QVariantMap{
            {"id", s.id},
            {"name", s.name},
            {"address", s.displayAddress()},
            {"useTLS", s.useTLS},
            {"isDefault", chosen && chosen->id == s.id},
            {"avatarLetter", ServerCardFormat::avatarLetter(s.name)},
            {"avatarColor", ServerCardFormat::avatarColor(s.name)},
            {"age", s.lastConnected ? ServerCardFormat::ageText(*s.lastConnected, now) : QString()},
            {"secretNotice", ServerCardFormat::secretNotice(s)},
        };
    return cards;
}

void ServerViewModel::selectServer(const ServerConfig& server) {
    qCInfo(lcServerViewModel) << "Selected server:" << server.name;
    _servers.selectServer(server);
    // selectServer also emits changed here, whether or not the repository signals the change.
    emit changed();
}

void ServerViewModel::addServer(const ServerConfig& server) {
    qCInfo(lcServerViewModel) << "Adding server:" << server.name;
    _servers.addServer(server);
}

void ServerViewModel::updateServer(const QString& id, const ServerConfig& server) {
    qCInfo(lcServerViewModel) << "Updating server:" << id;
    _servers.updateServer(id, server);
}

void ServerViewModel::deleteServer(const QString& id) {
    qCInfo(lcServerViewModel) << "Deleting server:" << id;
    _servers.deleteServer(id);
}

void ServerViewModel::reorderServer(int oldIndex, int newIndex) {
    qCInfo(lcServerViewModel) << "Reordering servers from" << oldIndex << "to" << newIndex;
    _servers.reorderServer(oldIndex, newIndex);
}

QCoro::Task<GatewayOperationResult<HelloOk>> ServerViewModel::connectIfAccepted(ServerConfig server,
                                                                                std::function<bool()> stillWanted) {
    return _gateway.connectIfAccepted(GatewayConnectConfig::fromServer(server), std::move(stillWanted));
}

QCoro::Task<GatewayOperationResult<HelloOk>> ServerViewModel::probeGateway(GatewayConnectConfig config) {
    return _gateway.probeServer(std::move(config));
}

QVariant ServerViewModel::serverById(const QString& id) const {
    for (const ServerConfig& s : servers())
        if (s.id == id)
            return QVariant::fromValue(s);
    return {};
}

QCoro::Task<void> ServerViewModel::removeServer(QString id) {
    QPointer<ServerViewModel> self(this);
    // Only the server the app is working with needs a disconnect; other servers are deleted at
    // once.
    if (_servers.selectedServerId() == id) {
        try {
            co_await _gateway.disconnect();
        } catch (const std::exception& e) {
            qCWarning(lcServerViewModel) << "Disconnect before deleting failed:" << e.what();
        }
        // Once the object is gone after the await, nothing is deleted and no signal is sent.
        if (!self)
            co_return;
    }
    deleteServer(id);
    // remaining is the count after the deletion, so 0 means the list is now empty.
    emit serverRemoved(id, count());
}

void ServerViewModel::remove(const QString& id) {
    runDetached(removeServer(id), lcServerViewModel(), "Deleting a server");
}
