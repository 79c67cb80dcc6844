/*
 * Builds the `npm.cmd root -g` command through cmd.exe under the tools' environment, and turns
 * folder paths into a key so they can be compared on Windows.
 */
#include "data/service/impl/WindowsOpenClawModelService.h"

#include "data/service/OpenClawEnvironment.h"

QCoro::Task<std::optional<ProcessCommand>> WindowsOpenClawModelService::_npmRootCommand() {
    co_return ProcessCommand{
        QStringLiteral("cmd.exe"),
        {QStringLiteral("/c"), QStringLiteral("npm.cmd"), QStringLiteral("root"), QStringLiteral("-g")},
        _environment.openClawProcessEnvironment()};
}

QString WindowsOpenClawModelService::_pathKey(const QString& path) const {
    return QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')).toLower();
}
