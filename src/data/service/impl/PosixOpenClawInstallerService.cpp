/*
 * Fills in the POSIX details that the shared installer needs: curl as the downloader, a translated
 * label for the archive, links kept while copying, the host architecture, the tarball name for
 * this kernel and architecture, and the tar command that unpacks it. The base class calls these
 * while it fetches and unpacks the Node.js release, and the logging category passed to it makes
 * its messages carry this class's name.
 */
#include "data/service/impl/PosixOpenClawInstallerService.h"

#include "data/service/OpenClawEnvironment.h"

#include <QSysInfo>
#include <QCoreApplication>

namespace {
Q_LOGGING_CATEGORY(lcInstaller, "PosixOpenClawInstallerService")
}

PosixOpenClawInstallerService::PosixOpenClawInstallerService(OpenClawEnvironment& environment,
                                                             FileSystem& files, ProcessRunner& processes,
                                                             OpenClawSettings settings)
    : OpenClawInstallerServiceImpl(
          environment, files, processes, std::move(settings),
          {.downloader = QStringLiteral("curl"), .label = QCoreApplication::translate("PosixOpenClawInstallerService", "压缩包"), .copiesLinks = true},
          &lcInstaller) {}

QString PosixOpenClawInstallerService::_hostArch() const {
    // Qt's CPU architecture name is converted by nodeArchitecture into the architecture part of
    // the archive name.
    return nodeArchitecture(QSysInfo::currentCpuArchitecture());
}

QString PosixOpenClawInstallerService::archiveNameFor(const QString& arch) const {
    // Any kernel other than "darwin" counts as Linux, so "darwin" with arch "arm64" gives
    // "node-<release>-darwin-arm64.tar.gz".
    const QString system = QSysInfo::kernelType() == QLatin1String("darwin") ? QStringLiteral("darwin")
                                                                             : QStringLiteral("linux");
    return QStringLiteral("node-%1-%2-%3.tar.gz").arg(QLatin1String(kNodeRelease), system, arch);
}

ProcessCommand PosixOpenClawInstallerService::extractCommand(const QString& archive,
                                                             const QString& folder) const {
    // tar -C unpacks into folder, and that folder must already exist; the tools' environment is
    // used so the run sees the same PATH as the other tools.
    return {QStringLiteral("tar"),
            {QStringLiteral("-xzf"), archive, QStringLiteral("-C"), folder},
            _environment.openClawProcessEnvironment()};
}
