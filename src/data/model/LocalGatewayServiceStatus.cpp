/*
 * Builds the status of a gateway found listening on a loopback port.
 */
#include "data/model/LocalGatewayServiceStatus.h"

LocalGatewayServiceStatus LocalGatewayServiceStatus::running(int port) {
    return {LocalGatewayProcessState::Running, port, QStringLiteral("127.0.0.1:%1").arg(port)};
}
