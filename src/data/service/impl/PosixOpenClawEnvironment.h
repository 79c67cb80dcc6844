#pragma once

#include "data/service/OpenClawEnvironment.h"

// The Linux and macOS layout: the private Node.js in ~/.kelvar/node with its commands in bin/, npm's global
// commands in a prefix of the user's own (~/.kelvar/npm, so no install needs root), commands run directly and
// found by searching PATH, PATH entries joined by ":".
class PosixOpenClawEnvironment : public OpenClawEnvironment {
public:
    PosixOpenClawEnvironment(SystemEnvironment& system, FileSystem& files, ProcessRunner& processes);

    // HOME, else the current folder.
    QString userHome() const override;
    QString npmGlobalRoot() const override {
        return joinPath(joinPath(userHome(), QStringLiteral(".kelvar")), QStringLiteral("npm"));
    }
    QString nodeCommandFolderIn(const QString& release) const override {
        return joinPath(release, QStringLiteral("bin"));
    }

    ProcessCommand scriptCommand(const QString& script, const QStringList& arguments,
                                 const QProcessEnvironment& environment) const override;
    QCoro::Task<std::optional<QString>> findOnPath(QString name, QProcessEnvironment environment) override;

protected:
    QString globalCommandFolder() const override { return joinPath(npmGlobalRoot(), QStringLiteral("bin")); }
    // npm's global prefix, for every npm the tools start.
    void addToolVariables(QProcessEnvironment& environment) const override;
};
