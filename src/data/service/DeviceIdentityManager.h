#pragma once

#include "util/DeviceIdentity.h"

#include <functional>
#include <optional>

class StorageService;

// Keeps the installation's device identity: loaded from the box "device" once, or created and saved on first
// use, then held for the rest of the run. Loading and saving never fail the caller; what goes wrong is
// printed and the run goes on with the identity in memory.
class DeviceIdentityManager {
public:
    explicit DeviceIdentityManager(StorageService& storage);

    DeviceIdentity getOrCreate();
    // What gateway sessions sign their handshake with: this manager's identity, read on first use.
    std::function<DeviceIdentity()> provider();

private:
    void _load();
    void _save(const DeviceIdentity& identity);
    void _setAside(const QString& reason);
    DeviceIdentity _readIdentity(const nlohmann::ordered_json& stored);

    StorageService& _storage;
    std::optional<DeviceIdentity> _identity;
    bool _loadTried = false;
};
