#include "data/service/impl/WindowsOpenClawModelService.h"

#include "data/service/OpenClawEnvironment.h"
#include "platform/ProcessRunner.h"

WindowsOpenClawModelService::WindowsOpenClawModelService(QString configFilePath,
                                                         OpenClawEnvironment& environment, FileSystem& files,
                                                         ProcessRunner& processes)
    : OpenClawModelServiceImpl(std::move(configFilePath), environment, files), _processes(processes) {}

QCoro::Task<std::optional<QString>> WindowsOpenClawModelService::_readNpmGlobalRoot() {
    try {
        ProcessCommand command{
            QStringLiteral("cmd.exe"),
            {QStringLiteral("/c"), QStringLiteral("npm.cmd"), QStringLiteral("root"), QStringLiteral("-g")},
            _environment.openClawProcessEnvironment()};
        const ProcessOutput output = co_await _processes.run(std::move(command));
        const QString root = output.exitCode == 0 ? firstPathLine(output.standardOutput) : QString();
        co_return root.isEmpty() ? std::nullopt : std::optional<QString>(root);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QString WindowsOpenClawModelService::_pathKey(const QString& path) const {
    return QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')).toLower();
}
