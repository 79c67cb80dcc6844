#pragma once

#include "data/model/HelloOk.h"
#include "data/service/GatewayConnectConfig.h"
#include "data/service/GatewayErrors.h"

#include <QCoroTask>

#include <optional>

// The outcome of a gateway operation that reports failure in its value instead of throwing.
template <typename T> struct GatewayOperationResult {
    bool ok = false;
    std::optional<T> value;
    std::optional<GatewayResponseError> error;

    static GatewayOperationResult success(T v) { return {true, std::move(v), std::nullopt}; }
    static GatewayOperationResult failure(GatewayResponseError e) { return {false, std::nullopt, std::move(e)}; }
};

// A failed handshake as the gateway's error: its own refusal as it came, anything else as "UNAVAILABLE" with
// the reason the connection could not be made.
GatewayResponseError gatewayConnectFailure(std::exception_ptr failure);

// One handshake on a session of its own: tells whether a configuration works without touching the app's
// connection. Never fails; every failure is in the result.
QCoro::Task<GatewayOperationResult<HelloOk>> probeGateway(GatewayConnectConfig config,
                                                          std::function<DeviceIdentity()> identity,
                                                          GatewayTimings timings = {});
