#include "support/TempDeviceIdentity.h"

TempDeviceIdentity::TempDeviceIdentity() : _manager(*_storage) {
    DeviceIdentityManager::setShared(&_manager);
}

TempDeviceIdentity::~TempDeviceIdentity() {
    DeviceIdentityManager::setShared(nullptr);
}
