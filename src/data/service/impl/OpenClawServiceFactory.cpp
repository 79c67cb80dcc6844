/*
 * Builds the app's OpenClaw services for the platform it is compiled for. create makes the shared
 * machine-level pieces first, then build makes one environment and hands it, with those pieces, to
 * the gateway, installer and model services, and finally stores everything in one
 * OpenClawServices.
 */
#include "data/service/impl/OpenClawServiceFactory.h"

#include "data/service/impl/PosixLocalGatewayService.h"
#include "data/service/impl/PosixOpenClawEnvironment.h"
#include "data/service/impl/PosixOpenClawInstallerService.h"
#include "data/service/impl/PosixOpenClawModelService.h"
#include "data/service/impl/WindowsLocalGatewayService.h"
#include "data/service/impl/WindowsOpenClawEnvironment.h"
#include "data/service/impl/WindowsOpenClawInstallerService.h"
#include "data/service/impl/WindowsOpenClawModelService.h"
#include "platform/Clock.h"
#include "platform/LocalFileSystem.h"
#include "platform/PortProbe.h"
#include "platform/QProcessRunner.h"
#include "platform/SystemEnvironment.h"

// Defaulted here, where the owned types are complete, because the header only forward-declares
// them and unique_ptr needs the full type to destroy.
OpenClawServices::OpenClawServices() = default;
OpenClawServices::OpenClawServices(OpenClawServices&&) noexcept = default;
OpenClawServices::~OpenClawServices() = default;

namespace {
template <typename Environment, typename Gateway, typename Installer, typename Models,
          typename... GatewayExtra>
void build(OpenClawServices& s, const OpenClawSettings& settings, GatewayExtra&&... gatewayExtra) {
    // The services below keep references to this environment; moving the unique_ptr into
    // s.environment at the end keeps the object's address, so those references stay valid.
    auto environment = std::make_unique<Environment>(*s.system, *s.files, *s.processes);
    s.localGatewayService = std::make_unique<Gateway>(*environment, *s.files, *s.processes, *s.ports,
                                                      settings, std::forward<GatewayExtra>(gatewayExtra)...);
    s.installerService = std::make_unique<Installer>(*environment, *s.files, *s.processes, settings);
    s.modelService =
        std::make_unique<Models>(environment->configFilePath(), *environment, *s.files, *s.processes);
    s.environment = std::move(environment);
}
} // namespace

OpenClawServices OpenClawServiceFactory::create(const OpenClawSettings& settings, const QString& logFolder) {
    // The machine-level pieces must exist before build, which dereferences each of them.
    OpenClawServices s;
    s.system = std::make_unique<ProcessSystemEnvironment>();
    s.files = std::make_unique<LocalFileSystem>();
    s.processes = std::make_unique<QProcessRunner>();
    s.ports = std::make_unique<TcpPortProbe>();
    s.clock = std::make_unique<SystemClock>();
#ifdef Q_OS_WIN
    // Only the POSIX gateway writes a log file, so logFolder goes unused here.
    Q_UNUSED(logFolder)
    build<WindowsOpenClawEnvironment, WindowsLocalGatewayService, WindowsOpenClawInstallerService,
          WindowsOpenClawModelService>(s, settings);
#else
    build<PosixOpenClawEnvironment, PosixLocalGatewayService, PosixOpenClawInstallerService,
          PosixOpenClawModelService>(s, settings, logFolder);
#endif
    return s;
}
