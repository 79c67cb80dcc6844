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
    QString downloaderProgram() const override { return QStringLiteral("curl"); }
    ProcessCommand extractCommand(const QString& archive, const QString& folder) const override;
    QString nodeExecutableIn(const QString& folder) const override;
    QString archiveLabel() const override { return QStringLiteral("压缩包"); }
    bool copiesLinks() const override { return true; }
};
