#include "support/TempDeviceIdentity.h"

// The manager is built on the storage service, which is declared first and so exists first.
TempDeviceIdentity::TempDeviceIdentity() : _manager(*_storage) {}
