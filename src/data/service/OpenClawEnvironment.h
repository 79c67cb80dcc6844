#pragma once

#include "platform/ProcessRunner.h"

#include <QCoroTask>
#include <QProcessEnvironment>
#include <QString>
#include <optional>

class FileSystem;
class SystemEnvironment;

// How a platform spells paths, PATH lists and the names of the commands.
struct OpenClawPlatformNames {
    QChar pathSeparator;     // between a folder and a name in it
    QChar pathListSeparator; // between the entries of PATH
    bool variableNamesIgnoreCase = false;
    QString nodeProgram;
    QString npmProgram;
    QString openClawProgram;
};

// Where the local OpenClaw gateway's pieces live on this machine (the user's folders, the app's private
// Node.js, npm's global folder, OpenClaw's home and configuration file), how its commands are found and
// started, and the environment they run under. Nothing is kept: every member is computed afresh from the
// process environment. The platform classes supply the layout; the rules that do not depend on it live here.
class OpenClawEnvironment {
public:
    OpenClawEnvironment(SystemEnvironment& system, FileSystem& files, ProcessRunner& processes,
                        OpenClawPlatformNames names);
    virtual ~OpenClawEnvironment() = default;

    virtual QString userHome() const = 0;
    // npm's global folder for this user, where the openclaw command lands.
    virtual QString npmGlobalRoot() const = 0;
    // The app's private Node.js installation.
    QString nodeHomePath() const {
        return joinPath(joinPath(userHome(), QStringLiteral(".kelvar")), QStringLiteral("node"));
    }
    // The folder of the private Node.js that holds its node and npm commands.
    QString nodeCommandFolder() const { return nodeCommandFolderIn(nodeHomePath()); }
    // The folder of a Node.js release's commands, the release unpacked in the given folder (the private
    // Node.js is such a copy).
    virtual QString nodeCommandFolderIn(const QString& release) const = 0;
    QString nodeExecutable() const { return joinPath(nodeCommandFolder(), nodeProgramName()); }
    QString openClawHome() const { return joinPath(userHome(), QStringLiteral(".openclaw")); }
    QString openClawExecutable() const { return joinPath(globalCommandFolder(), openClawProgramName()); }
    // OPENCLAW_CONFIG_PATH when it is set and not blank (trimmed), else openclaw.json in OpenClaw's home.
    QString configFilePath() const;

    QString joinPath(const QString& folder, const QString& name) const {
        return folder + _names.pathSeparator + name;
    }
    QString nodeProgramName() const { return _names.nodeProgram; }
    QString npmProgramName() const { return _names.npmProgram; }
    QString openClawProgramName() const { return _names.openClawProgram; }

    // A PATH value: folder, then npm's global command folder when asked, then the current PATH; blank entries
    // dropped, nothing de-duplicated.
    QString pathWithPrepended(const QString& folder, bool includeGlobalNpm = false) const;
    // The whole process environment with PATH = pathWithPrepended(folder).
    QProcessEnvironment environmentWithPath(const QString& folder, bool includeGlobalNpm = false) const;
    // What every OpenClaw, npm and Node.js command runs under: the private Node.js, then npm's global
    // commands, then the user's PATH.
    QProcessEnvironment openClawProcessEnvironment() const;

    // The command that runs a script-like program (npm, openclaw) with its arguments.
    virtual ProcessCommand scriptCommand(const QString& script, const QStringList& arguments,
                                         const QProcessEnvironment& environment) const = 0;
    // The full path of a command found on the environment's PATH; none when there is none.
    virtual QCoro::Task<std::optional<QString>> findOnPath(QString name, QProcessEnvironment environment) = 0;

    // The first of the candidate files that exists, else the openclaw command found on the PATH of
    // openClawProcessEnvironment; none when there is none.
    QCoro::Task<std::optional<QString>> findOpenClaw(QStringList candidates);

    // Makes the configuration describe a local, LAN-bound gateway with token authentication and answers the
    // token; writes only when something had to change.
    QCoro::Task<QString> ensureGatewayTokenForLan();

    // A variable of the process environment; empty when unset.
    QString variable(const QString& name) const;

protected:
    // Where `npm install -g` puts commands.
    virtual QString globalCommandFolder() const = 0;
    // Variables every tool command needs on this platform beyond PATH.
    virtual void addToolVariables(QProcessEnvironment& environment) const { Q_UNUSED(environment) }

    SystemEnvironment& _system;
    FileSystem& _files;
    ProcessRunner& _processes;

private:
    OpenClawPlatformNames _names;

    void setVariable(QProcessEnvironment& environment, const QString& name, const QString& value) const;
};

// The first line of text that is not blank, trimmed; "" when there is none.
QString firstPathLine(const QString& text);

// A new gateway token: 32 random bytes as base64url without padding (43 characters).
QString generateGatewayToken();
