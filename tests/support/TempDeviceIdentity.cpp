#include "support/TempDeviceIdentity.h"

TempDeviceIdentity::TempDeviceIdentity()
    : _protection(_data.file(QStringLiteral("key"))),
      _storage(_data.file(QStringLiteral("db.sqlite")), _protection), _manager(_storage) {
    _storage.init();
    DeviceIdentityManager::setShared(&_manager);
}

TempDeviceIdentity::~TempDeviceIdentity() {
    DeviceIdentityManager::setShared(nullptr);
}
