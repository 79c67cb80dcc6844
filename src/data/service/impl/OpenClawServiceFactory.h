#pragma once

#include "data/service/OpenClawSettings.h"

#include <memory>

class Clock;
class FileSystem;
class LocalGatewayService;
class OpenClawEnvironment;
class OpenClawInstallerService;
class OpenClawModelService;
class PortProbe;
class ProcessRunner;
class SystemEnvironment;

// The three local OpenClaw services of the app and the platform pieces they stand on, made once at start-up
// and living as long as the app.
struct OpenClawServices {
    OpenClawServices();
    OpenClawServices(OpenClawServices&&) noexcept;
    ~OpenClawServices();

    std::unique_ptr<SystemEnvironment> system;
    std::unique_ptr<FileSystem> files;
    std::unique_ptr<ProcessRunner> processes;
    std::unique_ptr<PortProbe> ports;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<OpenClawEnvironment> environment;
    std::unique_ptr<LocalGatewayService> localGatewayService;
    std::unique_ptr<OpenClawInstallerService> installerService;
    std::unique_ptr<OpenClawModelService> modelService;
};

namespace OpenClawServiceFactory {
// The Windows services on Windows, the POSIX ones elsewhere, on the real machine. The POSIX gateway's log
// file goes into logFolder.
OpenClawServices create(const OpenClawSettings& settings, const QString& logFolder);
} // namespace OpenClawServiceFactory
