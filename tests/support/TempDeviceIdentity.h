#pragma once

#include "data/service/DeviceIdentityManager.h"
#include "support/TempStorage.h"

// A device identity of its own for one test, kept in a temporary data folder, for the sessions the test
// makes to sign their handshake with. A real gateway sees a device it never met.
class TempDeviceIdentity {
public:
    TempDeviceIdentity();
    TempDeviceIdentity(const TempDeviceIdentity&) = delete;
    TempDeviceIdentity& operator=(const TempDeviceIdentity&) = delete;

    QString deviceId() { return _manager.getOrCreate().deviceId; }
    std::function<DeviceIdentity()> provider() { return _manager.provider(); }

private:
    TempStorage _storage;
    DeviceIdentityManager _manager;
};
