#pragma once

#include "data/model/OpenClawDevicePairSetupCodeResponse.h"
#include "data/model/OpenClawPairSetupAccess.h"
#include "data/model/ServerConfig.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <optional>

class GatewayRepository;
class ServerRepository;

// How screens connect the app to the selected gateway, reconnect and disconnect. It re-notifies every change
// of the gateway repository, so a screen watching it redraws with the connection state.
//
// C++ callers that continue after a step await the *Async coroutines. Screens call the invokables of the same
// name, which run the step without being waited for; nothing they start can throw out of them.
class ConnViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(bool isReconnecting READ isReconnecting NOTIFY changed)
    // What the connection's last change left to say (a failure, a reconnect); empty when nothing.
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY changed)

public:
    ConnViewModel(GatewayRepository& gateway, ServerRepository& servers, QObject* parent = nullptr);

    bool connected() const;
    bool isReconnecting() const;
    QString statusMessage() const;

    // Connects to the selected server, then once more when the gateway granted a device-token server other
    // scopes than it had stored. With no selected server it only notifies.
    QCoro::Task<void> connectAsync();
    QCoro::Task<void> reconnectAsync();
    QCoro::Task<void> disconnectAsync();

    // A new pairing setup code of the connected gateway for another device; failures propagate.
    QCoro::Task<OpenClawDevicePairSetupCodeResponse> devicePairSetupCode(OpenClawPairSetupAccess access);

    Q_INVOKABLE void connect();
    Q_INVOKABLE void reconnect();
    Q_INVOKABLE void disconnect();

signals:
    void changed();

private:
    // The stored copy of a device-token server whose scopes now equal those granted after connecting, or none
    // when there was nothing to learn.
    std::optional<ServerConfig> _learnGrantedScopes(const ServerConfig& server);
    static bool _sameScopes(const QStringList& stored, const QStringList& granted);

    GatewayRepository& _gateway;
    ServerRepository& _servers;
};
