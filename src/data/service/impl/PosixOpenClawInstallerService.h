#pragma once

#include "data/service/impl/OpenClawInstallerServiceImpl.h"

// The installer on Linux and macOS: the release's tarball for this system fetched with curl and unpacked with
// tar; links inside it (npm's command) are kept.
class PosixOpenClawInstallerService : public OpenClawInstallerServiceImpl {
public:
    PosixOpenClawInstallerService(OpenClawEnvironment& environment, FileSystem& files,
                                  ProcessRunner& processes, OpenClawSettings settings);

    QString _hostArch() const override;

protected:
    QString archiveNameFor(const QString& arch) const override;
    ProcessCommand extractCommand(const QString& archive, const QString& folder) const override;
};
