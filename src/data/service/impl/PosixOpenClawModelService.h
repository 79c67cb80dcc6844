#pragma once

#include "data/service/impl/OpenClawModelServiceImpl.h"

// Plugins on Linux and macOS: npm's global folder is asked of `npm root -g` under the tools' environment,
// which names the user's own npm prefix.
class PosixOpenClawModelService : public OpenClawModelServiceImpl {
public:
    using OpenClawModelServiceImpl::OpenClawModelServiceImpl;

protected:
    QCoro::Task<std::optional<ProcessCommand>> _npmRootCommand() override;
    QString _pathKey(const QString& path) const override { return path; }
};
