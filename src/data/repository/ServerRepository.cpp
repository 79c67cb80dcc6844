/*
 * Holds the saved servers and the selected one, mirroring StorageService: each change writes to
 * storage, updates the in-memory list, then emits changed. Changes that move the default flag
 * reload through _loadServers, which also resets the selection to the default; other changes patch
 * the list in place. Where a record and the default flag change together, both writes share one
 * storage transaction.
 */
#include "data/repository/ServerRepository.h"

#include "data/service/StorageService.h"

#include <algorithm>

ServerRepository::ServerRepository(StorageService& storage, QObject* parent)
    : QObject(parent), _storage(storage) {
    _loadServers();
}

void ServerRepository::_loadServers() {
    _servers = _storage.getServers();
    _selectedServer = defaultServer();
    emit changed();
}

std::optional<ServerConfig> ServerRepository::defaultServer() const {
    // When no server is flagged, the first one serves as default, so a non-empty list always
    // yields one.
    for (const ServerConfig& c : _servers)
        if (c.isDefault)
            return c;
    if (_servers.isEmpty())
        return std::nullopt;
    return _servers.first();
}

void ServerRepository::addServer(const ServerConfig& config) {
    // The first server added is flagged default itself; any later one is flagged default in
    // storage, so a newly added server always ends up default.
    const ServerConfig record = _servers.isEmpty() ? config.copyWith({.isDefault = true}) : config;
    // The record and its default flag land together.
    _storage.transaction([&] {
        _storage.saveServer(record);
        if (!record.isDefault)
            _storage.setDefaultServer(record.id);
    });
    QList<ServerConfig> next = _servers;
    next << record;
    _servers = next;
    _selectedServer = record;
    // A later server moved the default in storage, so the list is reloaded to pick up the flags.
    if (!record.isDefault)
        _loadServers();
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
    // The selection follows an edit of the selected server; default flags are not touched here.
    if (_selectedServer && _selectedServer->id == id)
        _selectedServer = config;
    emit changed();
}

void ServerRepository::deleteServer(const QString& id) {
    QList<ServerConfig> next = _servers;
    next.removeIf([&](const ServerConfig& c) { return c.id == id; });
    const bool anyDefault = std::any_of(next.begin(), next.end(), [](const auto& c) { return c.isDefault; });
    // A new default is needed only when no remaining server carries the flag and some remain; the
    // first remaining one takes it.
    const bool needsDefault = !next.isEmpty() && !anyDefault;
    // Deleting the default and flagging the next one land together: a crash between them would leave none.
    _storage.transaction([&] {
        _storage.deleteServer(id);
        if (needsDefault)
            _storage.setDefaultServer(next.first().id);
    });
    _servers = next;
    if (_selectedServer && _selectedServer->id == id)
        _selectedServer = defaultServer();
    if (needsDefault)
        _loadServers();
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
    // newIndex may equal the size, meaning after the last. For example, moving 0 to 3 in [A,B,C]
    // takes A out and inserts it at 2, giving [B,C,A]. Out-of-range indexes do nothing.
    if (oldIndex < 0 || oldIndex >= _servers.size() || newIndex < 0 || newIndex > _servers.size())
        return;
    QList<ServerConfig> next = _servers;
    const ServerConfig moved = next.takeAt(oldIndex);
    next.insert(newIndex > oldIndex ? newIndex - 1 : newIndex, moved);
    _storage.reorderServers(next);
    _servers = next;
    emit changed();
}
