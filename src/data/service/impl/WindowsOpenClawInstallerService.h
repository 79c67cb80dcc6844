#pragma once

#include "data/service/impl/OpenClawInstallerServiceImpl.h"

// The installer on Windows: the release's win zip fetched with curl.exe and unpacked by PowerShell's
// Expand-Archive.
class WindowsOpenClawInstallerService : public OpenClawInstallerServiceImpl {
public:
    WindowsOpenClawInstallerService(OpenClawEnvironment& environment, FileSystem& files,
                                    ProcessRunner& processes, OpenClawSettings settings);

    // PROCESSOR_ARCHITEW6432 (set for an emulated process), else PROCESSOR_ARCHITECTURE: "arm64" when it
    // names ARM64, else "x64" (32-bit machines included).
    QString _hostArch() const override;

protected:
    QString archiveNameFor(const QString& arch) const override;
    // The paths travel in KELVAR_NODE_ZIP and KELVAR_NODE_EXTRACT, never inside the command text, so nothing
    // needs quoting.
    ProcessCommand extractCommand(const QString& archive, const QString& folder) const override;
};
