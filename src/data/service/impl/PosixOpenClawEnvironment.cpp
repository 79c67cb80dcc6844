/*
 * Supplies the POSIX answers that the shared OpenClawEnvironment asks of its subclass: the
 * separators and plain program names given to the base constructor, the home folder, how a script
 * is launched, how a command is found and which variables every tool gets. Command lookup reads
 * PATH from the environment passed in rather than from this process, so it finds what a child
 * started with that environment would find.
 */
#include "data/service/impl/PosixOpenClawEnvironment.h"

#include "platform/SystemEnvironment.h"

#include <QStandardPaths>

PosixOpenClawEnvironment::PosixOpenClawEnvironment(SystemEnvironment& system, FileSystem& files,
                                                   ProcessRunner& processes)
    : OpenClawEnvironment(system, files, processes,
                          {.pathSeparator = QLatin1Char('/'),
                           .pathListSeparator = QLatin1Char(':'),
                           .nodeProgram = QStringLiteral("node"),
                           .npmProgram = QStringLiteral("npm"),
                           .openClawProgram = QStringLiteral("openclaw")}) {}

QString PosixOpenClawEnvironment::userHome() const {
    const QString home = variable(QStringLiteral("HOME"));
    // An unset or empty HOME falls back to the current folder, so paths built on the home, such as
    // the npm prefix, still have a base folder.
    return home.isEmpty() ? _system.currentDirectory() : home;
}

ProcessCommand PosixOpenClawEnvironment::scriptCommand(const QString& script, const QStringList& arguments,
                                                       const QProcessEnvironment& environment) const {
    // The script is started directly as the program, with its arguments and environment passed
    // through unchanged.
    return {script, arguments, environment};
}

QCoro::Task<std::optional<QString>> PosixOpenClawEnvironment::findOnPath(QString name,
                                                                         QProcessEnvironment environment) {
    const QStringList folders =
        environment.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString path = QStandardPaths::findExecutable(name, folders);
    co_return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

void PosixOpenClawEnvironment::addToolVariables(QProcessEnvironment& environment) const {
    // npm reads npm_config_prefix as its global prefix, so global installs and `npm root -g` point
    // into the user's own prefix instead of a system folder.
    environment.insert(QStringLiteral("npm_config_prefix"), npmGlobalRoot());
}
