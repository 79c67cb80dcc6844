#pragma once

#include "data/service/OpenClawEnvironment.h"

// The Linux and macOS layout: the private Node.js in ~/.kelvar/node with its commands in bin/, npm's global
// commands in a prefix of the user's own (~/.kelvar/npm, so no install needs root), commands run directly and
// found by searching PATH, PATH entries joined by ":".
class PosixOpenClawEnvironment : public OpenClawEnvironment {
public:
    using OpenClawEnvironment::OpenClawEnvironment;

    // HOME, else the current folder.
    QString userHome() const override;
    QString npmGlobalRoot() const override {
        return joinPath(joinPath(userHome(), QStringLiteral(".kelvar")), QStringLiteral("npm"));
    }
    QString nodeCommandFolder() const override { return joinPath(nodeHomePath(), QStringLiteral("bin")); }

    QString joinPath(const QString& folder, const QString& name) const override {
        return folder + '/' + name;
    }
    QString nodeProgramName() const override { return QStringLiteral("node"); }
    QString npmProgramName() const override { return QStringLiteral("npm"); }
    QString openClawProgramName() const override { return QStringLiteral("openclaw"); }

    ProcessCommand scriptCommand(const QString& script, const QStringList& arguments,
                                 const QProcessEnvironment& environment) const override;
    QCoro::Task<std::optional<QString>> findOnPath(QString name, QProcessEnvironment environment) override;

protected:
    QChar pathListSeparator() const override { return QLatin1Char(':'); }
    QString globalCommandFolder() const override { return joinPath(npmGlobalRoot(), QStringLiteral("bin")); }
    bool variableNamesIgnoreCase() const override { return false; }
    // npm's global prefix, for every npm the tools start.
    void addToolVariables(QProcessEnvironment& environment) const override;
};
