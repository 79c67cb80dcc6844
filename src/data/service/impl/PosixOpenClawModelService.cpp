#include "data/service/impl/PosixOpenClawModelService.h"

#include "data/service/OpenClawEnvironment.h"
#include "platform/ProcessRunner.h"

PosixOpenClawModelService::PosixOpenClawModelService(QString configFilePath, OpenClawEnvironment& environment,
                                                     FileSystem& files, ProcessRunner& processes)
    : OpenClawModelServiceImpl(std::move(configFilePath), environment, files), _processes(processes) {}

QCoro::Task<std::optional<QString>> PosixOpenClawModelService::_readNpmGlobalRoot() {
    try {
        const QProcessEnvironment environment = _environment.openClawProcessEnvironment();
        const std::optional<QString> npm =
            co_await _environment.findOnPath(_environment.npmProgramName(), environment);
        if (!npm)
            co_return std::nullopt;
        ProcessCommand command{*npm, {QStringLiteral("root"), QStringLiteral("-g")}, environment};
        const ProcessOutput output = co_await _processes.run(std::move(command));
        const QString root = output.exitCode == 0 ? firstPathLine(output.standardOutput) : QString();
        co_return root.isEmpty() ? std::nullopt : std::optional<QString>(root);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}
