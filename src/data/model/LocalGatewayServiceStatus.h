#pragma once

#include <QString>
#include <optional>

enum class LocalGatewayProcessState { Running, Stopped };

// What a port probe found of the local gateway.
struct LocalGatewayServiceStatus {
    LocalGatewayProcessState state = LocalGatewayProcessState::Stopped;
    std::optional<int> port;
    std::optional<QString> address; // "127.0.0.1:" and the port

    bool operator==(const LocalGatewayServiceStatus&) const = default;

    static LocalGatewayServiceStatus running(int port);
    static LocalGatewayServiceStatus stopped() { return {}; }
};
