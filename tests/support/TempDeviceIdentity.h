#pragma once

#include "support/TempStorage.h"
#include "util/DeviceIdentityManager.h"

// A device identity of its own for one test, kept in a temporary data folder: while the object lives, it is
// the shared identity that gateway sessions sign their handshake with. A real gateway sees a device it never
// met.
class TempDeviceIdentity {
public:
    TempDeviceIdentity();
    ~TempDeviceIdentity();
    TempDeviceIdentity(const TempDeviceIdentity&) = delete;
    TempDeviceIdentity& operator=(const TempDeviceIdentity&) = delete;

    QString deviceId() { return _manager.getOrCreate().deviceId; }

private:
    TempStorage _storage;
    DeviceIdentityManager _manager;
};
