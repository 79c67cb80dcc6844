#pragma once

#include "data/service/impl/OpenClawModelServiceImpl.h"

class ProcessRunner;

// Plugins on Windows: npm's global folder is asked of "npm.cmd root -g"; folder spellings compare without
// regard to case or slash direction.
class WindowsOpenClawModelService : public OpenClawModelServiceImpl {
public:
    WindowsOpenClawModelService(QString configFilePath, OpenClawEnvironment& environment, FileSystem& files,
                                ProcessRunner& processes);

protected:
    QCoro::Task<std::optional<QString>> _readNpmGlobalRoot() override;
    QString _pathKey(const QString& path) const override;

private:
    ProcessRunner& _processes;
};
