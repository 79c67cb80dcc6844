#pragma once

#include "data/service/OpenClawEnvironment.h"

// The Windows layout: paths joined with "\", npm's global folder under %APPDATA%\npm, the private Node.js
// with node.exe at its top, commands of npm and OpenClaw as .cmd scripts run through cmd.exe, "where.exe" to
// find commands, PATH entries joined by ";".
class WindowsOpenClawEnvironment : public OpenClawEnvironment {
public:
    WindowsOpenClawEnvironment(SystemEnvironment& system, FileSystem& files, ProcessRunner& processes);

    // USERPROFILE, else HOME, else the current folder.
    QString userHome() const override;
    // APPDATA, else the user home's AppData\Roaming.
    QString appData() const;
    QString npmGlobalRoot() const override { return appData() + QStringLiteral("\\npm"); }
    QString nodeCommandFolderIn(const QString& release) const override { return release; }

    // "cmd.exe" "/d" "/s" "/c" script arguments…
    ProcessCommand scriptCommand(const QString& script, const QStringList& arguments,
                                 const QProcessEnvironment& environment) const override;
    // "where.exe" name: its first line on exit code 0.
    QCoro::Task<std::optional<QString>> findOnPath(QString name, QProcessEnvironment environment) override;

protected:
    QString globalCommandFolder() const override { return npmGlobalRoot(); }
};
