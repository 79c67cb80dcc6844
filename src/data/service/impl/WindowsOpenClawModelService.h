#pragma once

#include "data/service/impl/OpenClawModelServiceImpl.h"

// Plugins on Windows: npm's global folder is asked of "npm.cmd root -g"; folder spellings compare without
// regard to case or slash direction.
class WindowsOpenClawModelService : public OpenClawModelServiceImpl {
public:
    using OpenClawModelServiceImpl::OpenClawModelServiceImpl;

protected:
    QCoro::Task<std::optional<ProcessCommand>> _npmRootCommand() override;
    QString _pathKey(const QString& path) const override;
};
