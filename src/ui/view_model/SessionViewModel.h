#pragma once

#include "data/model/GatewaySessionEntry.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <optional>

class GatewayRepository;

// The agent sessions for the sidebar: the repository's list and current key, and its session operations
// passed through unchanged (failures reach the caller).
class SessionViewModel : public QObject {
    Q_OBJECT
    // Each entry a map: "key", "name" (label, else displayName, else key), "label", "displayName", "agentId".
    Q_PROPERTY(QVariantList sessions READ sessionList NOTIFY changed)
    Q_PROPERTY(QString sessionKey READ sessionKeyText NOTIFY changed)

public:
    explicit SessionViewModel(GatewayRepository& gateway, QObject* parent = nullptr);

    // A copy taken now: later changes of the repository leave it as it is.
    QList<GatewaySessionEntry> sessions() const;
    QVariantList sessionList() const;
    std::optional<QString> sessionKey() const;
    QString sessionKeyText() const { return sessionKey().value_or(QString()); }

    QCoro::Task<GatewaySessionsListResponse> listSessions();
    void switchSession(std::optional<QString> key = std::nullopt);
    QCoro::Task<GatewayCreateSessionResponse> createSession(QString key);
    QCoro::Task<void> deleteSession(std::optional<QString> agentId, QString key);
    QCoro::Task<void> updateSessionLabel(std::optional<QString> agentId, QString label, QString key);

signals:
    void changed();

private:
    void _listNewSessionAfterItsRun();

    GatewayRepository& _gateway;
    QString _lastRunId;
};
