/*
 * Builds the `npm root -g` command by finding npm on the tools' own PATH and running it under that
 * same environment; it yields nothing when no npm is found there.
 */
#include "data/service/impl/PosixOpenClawModelService.h"

#include "data/service/OpenClawEnvironment.h"

QCoro::Task<std::optional<ProcessCommand>> PosixOpenClawModelService::_npmRootCommand() {
    const QProcessEnvironment environment = _environment.openClawProcessEnvironment();
    const std::optional<QString> npm =
        co_await _environment.findOnPath(_environment.npmProgramName(), environment);
    if (!npm)
        co_return std::nullopt;
    co_return ProcessCommand{*npm, {QStringLiteral("root"), QStringLiteral("-g")}, environment};
}
