/*
 * Role, scopes, caps, permissions and client identity that toGatewayOptions hands to a session.
 */
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

struct GatewayConnectOptions {
    QString role = QStringLiteral("operator");
    QStringList scopes;
    QStringList caps;
    QMap<QString, bool> permissions;
    QString clientId = QStringLiteral("gateway-client");
    QString clientMode = QStringLiteral("ui");
};
