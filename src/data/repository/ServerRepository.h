#pragma once

#include "data/model/ServerConfig.h"

#include <QList>
#include <QObject>

#include <optional>

class StorageService;

// The app-wide list of saved gateways and the one the app works with. Every change replaces the list, so a
// holder of an earlier list keeps an unchanged snapshot; `changed` follows every change.
class ServerRepository : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool hasSelectedServer READ hasSelectedServer NOTIFY changed)
    Q_PROPERTY(QString selectedServerId READ selectedServerId NOTIFY changed)

public:
    explicit ServerRepository(StorageService& storage, QObject* parent = nullptr);

    const QList<ServerConfig>& servers() const { return _servers; }
    const std::optional<ServerConfig>& selectedServer() const { return _selectedServer; }
    std::optional<ServerConfig> defaultServer() const;

    int count() const { return int(_servers.size()); }
    bool hasSelectedServer() const { return _selectedServer.has_value(); }
    QString selectedServerId() const { return _selectedServer ? _selectedServer->id : QString(); }

    void addServer(const ServerConfig& config);
    void updateServer(const QString& id, const ServerConfig& config);
    void deleteServer(const QString& id);
    void selectServer(const ServerConfig& config);
    void setDefault(const QString& id);
    // The target index counts entries before the dragged one was taken out (drag-to-reorder lists).
    void reorderServer(int oldIndex, int newIndex);

signals:
    void changed();

private:
    void _loadServers();

    StorageService& _storage;
    QList<ServerConfig> _servers;
    std::optional<ServerConfig> _selectedServer;
};
