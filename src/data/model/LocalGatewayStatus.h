#pragma once

#include <QString>
#include <optional>

// The last known state of OpenClaw on this machine.
struct LocalGatewayStatus {
    bool installed = false;
    bool gatewayRunning = false;
    std::optional<int> port;
    std::optional<QString> address;

    bool operator==(const LocalGatewayStatus&) const = default;

    static LocalGatewayStatus notInstalled() { return {}; }
    static LocalGatewayStatus installedNotRunning() { return {.installed = true}; }
};
