/*
 * Fills in the Windows details of the shared installer: curl.exe as the downloader, with "ZIP" as
 * the label, the architecture read from the Windows processor variables, the zip name, and a
 * PowerShell Expand-Archive command that unpacks it. The base class calls these while it fetches
 * and unpacks the Node.js release.
 */
#include "data/service/impl/WindowsOpenClawInstallerService.h"

#include "data/service/OpenClawEnvironment.h"

namespace {
Q_LOGGING_CATEGORY(lcInstaller, "WindowsOpenClawInstallerService")
}

WindowsOpenClawInstallerService::WindowsOpenClawInstallerService(OpenClawEnvironment& environment,
                                                                 FileSystem& files, ProcessRunner& processes,
                                                                 OpenClawSettings settings)
    : OpenClawInstallerServiceImpl(environment, files, processes, std::move(settings),
                                   {.downloader = QStringLiteral("curl.exe"), .label = QStringLiteral("ZIP")},
                                   &lcInstaller) {}

QString WindowsOpenClawInstallerService::_hostArch() const {
    // A 32-bit process on 64-bit Windows sees PROCESSOR_ARCHITECTURE as "x86" and finds the real
    // architecture in PROCESSOR_ARCHITEW6432; a native process does not have that variable.
    QString name = _environment.variable(QStringLiteral("PROCESSOR_ARCHITEW6432"));
    if (name.isEmpty())
        name = _environment.variable(QStringLiteral("PROCESSOR_ARCHITECTURE"));
    return nodeArchitecture(name);
}

QString WindowsOpenClawInstallerService::archiveNameFor(const QString& arch) const {
    // For example, arch "x64" gives "node-<release>-win-x64.zip".
    return QStringLiteral("node-%1-win-%2.zip").arg(QLatin1String(kNodeRelease), arch);
}

ProcessCommand WindowsOpenClawInstallerService::extractCommand(const QString& archive,
                                                               const QString& folder) const {
    QProcessEnvironment environment = _environment.openClawProcessEnvironment();
    environment.insert(QStringLiteral("KELVAR_NODE_ZIP"), archive);
    environment.insert(QStringLiteral("KELVAR_NODE_EXTRACT"), folder);
    // -NoProfile and -ExecutionPolicy Bypass keep profile scripts and the local script policy out
    // of this run, -NonInteractive makes any prompt fail instead of waiting, and -Force lets the
    // unpack overwrite files that are already in the target folder.
    return {QStringLiteral("powershell.exe"),
            {QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"),
             QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"), QStringLiteral("-Command"),
             QStringLiteral(
                 "Expand-Archive -LiteralPath $env:KELVAR_NODE_ZIP -DestinationPath $env:KELVAR_NODE_EXTRACT "
                 "-Force")},
            environment};
}
