#pragma once

#include "data/service/impl/LocalGatewayServiceImpl.h"

// The local gateway on Windows: OpenClaw installs it as a scheduled task and restarts it.
class WindowsLocalGatewayService : public LocalGatewayServiceImpl {
public:
    WindowsLocalGatewayService(OpenClawEnvironment& environment, FileSystem& files, ProcessRunner& processes,
                               PortProbe& ports, OpenClawSettings settings);
};
