#pragma once

#include "data/service/OpenClawLog.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// Makes OpenClaw available on this machine: a usable Node.js (found or downloaded), the openclaw npm package
// installed globally, and a check that the command runs.
class OpenClawInstallerService {
public:
    virtual ~OpenClawInstallerService() = default;

    // The full path of a usable node; fails when none can be found or installed.
    virtual QCoro::Task<QString> ensureNode(OpenClawLog log) = 0;
    // Installs the openclaw package with that node's npm and answers npm's exit code. Fails at once with
    // InstallInProgressError while another install runs.
    virtual QCoro::Task<int> installOpenClaw(QString nodePath, OpenClawLog log) = 0;
    // The installed OpenClaw's version text; none when it cannot be run.
    virtual QCoro::Task<std::optional<QString>> verifyInstall() = 0;
};

// A second install while one runs: a state failure of the caller, not a failure of the machine.
class InstallInProgressError : public std::logic_error {
public:
    InstallInProgressError() : std::logic_error("OpenClaw install already in progress") {}
};
