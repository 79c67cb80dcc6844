#pragma once

#include "data/model/HelloOk.h"
#include "data/model/ServerConfig.h"
#include "data/service/GatewayConnector.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <optional>

class GatewayRepository;
class ServerRepository;

// The saved gateways as the list screen and the editor see them: a thin layer over the server repository that
// logs each action and re-notifies every change of the list.
class ServerViewModel : public QObject {
    Q_OBJECT
    // One map per saved server, in list order, with what a card shows (no secrets).
    Q_PROPERTY(QVariantList servers READ serverCards NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    // The id of the server the app works with; empty when none is selected.
    Q_PROPERTY(QString selectedServerId READ selectedServerId NOTIFY changed)

public:
    ServerViewModel(GatewayRepository& gateway, ServerRepository& servers, QObject* parent = nullptr);

    const QList<ServerConfig>& servers() const;
    const std::optional<ServerConfig>& selectedServer() const;
    QString selectedServerId() const;
    std::optional<ServerConfig> defaultServer() const;
    int count() const;
    QVariantList serverCards() const;

    void selectServer(const ServerConfig& server);
    void addServer(const ServerConfig& server);
    void updateServer(const QString& id, const ServerConfig& server);
    Q_INVOKABLE void deleteServer(const QString& id);
    // The target index counts entries before the dragged one was taken out.
    Q_INVOKABLE void reorderServer(int oldIndex, int newIndex);
    // A handshake with the settings built from the server that becomes the app's connection if the gateway
    // accepts it while the caller still wants it; otherwise the app's connection stays as it was.
    QCoro::Task<GatewayOperationResult<HelloOk>> connectIfAccepted(ServerConfig server,
                                                                   std::function<bool()> stillWanted);
    // A one-off handshake with settings made by the caller (a pairing handshake asks for another role than a
    // server's); the app's connection stays as it is.
    QCoro::Task<GatewayOperationResult<HelloOk>> probeGateway(GatewayConnectConfig config);

    // The record itself, for the editor's route; an invalid value when there is no such server.
    Q_INVOKABLE QVariant serverById(const QString& id) const;

    // Deletes a server the user confirmed on the list: when it is the one the app works with, the gateway is
    // disconnected first. serverRemoved follows, also when the disconnect failed.
    QCoro::Task<void> removeServer(QString id);
    Q_INVOKABLE void remove(const QString& id);

signals:
    void changed();
    void serverRemoved(const QString& id, int remaining);

private:
    GatewayRepository& _gateway;
    ServerRepository& _servers;
};
