#pragma once

#include "data/repository/GatewayRepository.h"
#include "util/DeviceIdentity.h"

// Sessions for a repository under test: short timings, so that failed attempts and reconnects come quickly,
// and a fixed device identity in place of the shared one.
GatewayRepository::SessionFactory quickSessionFactory(const DeviceIdentity& identity);
