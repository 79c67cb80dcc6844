#pragma once

#include "util/Json.h"

// A record read from a JSON value: each record's own file defines its reader (fromJson<GatewayCronJob>(…)).
template <typename T> T fromJson(const Json& json);
