/*
 * Ties the shared local gateway logic to Windows by passing the collaborators and settings to
 * LocalGatewayServiceImpl, together with a logging category named for this class.
 */
#include "data/service/impl/WindowsLocalGatewayService.h"

namespace {
Q_LOGGING_CATEGORY(lcGateway, "WindowsLocalGatewayService")
}

WindowsLocalGatewayService::WindowsLocalGatewayService(OpenClawEnvironment& environment, FileSystem& files,
                                                       ProcessRunner& processes, PortProbe& ports,
                                                       OpenClawSettings settings)
    : LocalGatewayServiceImpl(environment, files, processes, ports, std::move(settings), &lcGateway) {}
