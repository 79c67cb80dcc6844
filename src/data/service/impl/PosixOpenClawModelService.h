#pragma once

#include "data/service/impl/OpenClawModelServiceImpl.h"

class ProcessRunner;

// Plugins on Linux and macOS: npm's global folder is asked of `npm root -g` under the tools' environment,
// which names the user's own npm prefix.
class PosixOpenClawModelService : public OpenClawModelServiceImpl {
public:
    PosixOpenClawModelService(QString configFilePath, OpenClawEnvironment& environment, FileSystem& files,
                              ProcessRunner& processes);

protected:
    QCoro::Task<std::optional<QString>> _readNpmGlobalRoot() override;
    QString _pathKey(const QString& path) const override { return path; }

private:
    ProcessRunner& _processes;
};
