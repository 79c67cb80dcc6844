#include "data/repository/ServerRepository.h"

#include "data/service/StorageService.h"

ServerRepository::ServerRepository(StorageService& storage, QObject* parent) : QObject(parent), _storage(storage) {
    _loadServers();
}

void ServerRepository::_loadServers() {
    _servers = _storage.getServers();
    _selectedServer = defaultServer();
    emit changed();
}

std::optional<ServerConfig> ServerRepository::defaultServer() const {
    for (const ServerConfig& c : _servers)
        if (c.isDefault)
            return c;
    if (_servers.isEmpty())
        return std::nullopt;
    return _servers.first();
}

void ServerRepository::addServer(const ServerConfig& config) {
    const ServerConfig record = _servers.isEmpty() ? config.copyWith({.isDefault = true}) : config;
    _storage.saveServer(record);
    QList<ServerConfig> next = _servers;
    next << record;
    _servers = next;
    _selectedServer = record;
    if (!record.isDefault)
        setDefault(record.id);
    else
        emit changed();
}

void ServerRepository::updateServer(const QString& id, const ServerConfig& config) {
    _storage.saveServer(config);
    QList<ServerConfig> next = _servers;
    for (ServerConfig& c : next)
        if (c.id == id)
            c = config;
    _servers = next;
    if (_selectedServer && _selectedServer->id == id)
        _selectedServer = config;
    emit changed();
}

void ServerRepository::deleteServer(const QString& id) {
    _storage.deleteServer(id);
    QList<ServerConfig> next = _servers;
    next.removeIf([&](const ServerConfig& c) { return c.id == id; });
    _servers = next;
    if (_selectedServer && _selectedServer->id == id)
        _selectedServer = defaultServer();
    const bool anyDefault = std::any_of(_servers.begin(), _servers.end(), [](const auto& c) { return c.isDefault; });
    if (!_servers.isEmpty() && !anyDefault)
        setDefault(_servers.first().id);
    else
        emit changed();
}

void ServerRepository::selectServer(const ServerConfig& config) {
    _selectedServer = config;
    // Listeners see the new selection at once; the reload that makes it the default notifies again.
    emit changed();
    setDefault(config.id);
}

void ServerRepository::setDefault(const QString& id) {
    _storage.setDefaultServer(id);
    _loadServers();
}

void ServerRepository::reorderServer(int oldIndex, int newIndex) {
    if (oldIndex < 0 || oldIndex >= _servers.size() || newIndex < 0 || newIndex > _servers.size())
        return;
    QList<ServerConfig> next = _servers;
    const ServerConfig moved = next.takeAt(oldIndex);
    next.insert(newIndex > oldIndex ? newIndex - 1 : newIndex, moved);
    _storage.reorderServers(next);
    _servers = next;
    emit changed();
}
