/*
 * Supplies the Windows answers that the shared OpenClawEnvironment asks of its subclass: backslash
 * and semicolon separators, variable names that ignore case, .exe and .cmd program names, the home
 * and roaming data folders, cmd.exe to launch scripts and where.exe to find commands. Command
 * lookup starts a process under the given environment, so it searches the PATH that a child
 * started with that environment would see.
 */
#include "data/service/impl/WindowsOpenClawEnvironment.h"

#include "platform/SystemEnvironment.h"

WindowsOpenClawEnvironment::WindowsOpenClawEnvironment(SystemEnvironment& system, FileSystem& files,
                                                       ProcessRunner& processes)
    : OpenClawEnvironment(system, files, processes,
                          {.pathSeparator = QLatin1Char('\\'),
                           .pathListSeparator = QLatin1Char(';'),
                           .variableNamesIgnoreCase = true,
                           .nodeProgram = QStringLiteral("node.exe"),
                           .npmProgram = QStringLiteral("npm.cmd"),
                           .openClawProgram = QStringLiteral("openclaw.cmd")}) {}

QString WindowsOpenClawEnvironment::userHome() const {
    // The first non-empty value wins, so an empty USERPROFILE still falls through to HOME.
    for (const char* name : {"USERPROFILE", "HOME"})
        if (const QString value = variable(QLatin1String(name)); !value.isEmpty())
            return value;
    return _system.currentDirectory();
}

QString WindowsOpenClawEnvironment::appData() const {
    const QString value = variable(QStringLiteral("APPDATA"));
    // With no APPDATA, a home of "C:\Users\a" gives "C:\Users\a\AppData\Roaming", and
    // npmGlobalRoot then adds "\npm" to that.
    return value.isEmpty() ? userHome() + QStringLiteral("\\AppData\\Roaming") : value;
}

ProcessCommand WindowsOpenClawEnvironment::scriptCommand(const QString& script, const QStringList& arguments,
                                                         const QProcessEnvironment& environment) const {
    // /d skips the AutoRun commands from the registry, /s changes how cmd treats the quotes after
    // /c, and /c runs the script and then exits.
    return {QStringLiteral("cmd.exe"),
            QStringList{QStringLiteral("/d"), QStringLiteral("/s"), QStringLiteral("/c"), script} + arguments,
            environment};
}

QCoro::Task<std::optional<QString>> WindowsOpenClawEnvironment::findOnPath(QString name,
                                                                           QProcessEnvironment environment) {
    ProcessCommand command{QStringLiteral("where.exe"), {name}, environment};
    const ProcessOutput output = co_await _processes.run(std::move(command));
    // A non-zero exit, such as when nothing matches, yields nothing; where.exe can print several
    // matches, one per line, and only the first is used.
    const QString path = output.exitCode == 0 ? firstPathLine(output.standardOutput) : QString();
    co_return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}
