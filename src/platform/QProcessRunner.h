#pragma once

#include "platform/ProcessRunner.h"

// ProcessRunner over QProcess, resuming its coroutines from the event loop.
class QProcessRunner : public ProcessRunner {
public:
    QCoro::Task<ProcessOutput> run(ProcessCommand command) override;
    QCoro::Task<int> stream(ProcessCommand command, LineHandler onLine) override;
    qint64 startDetached(ProcessCommand command, const QString& workingDirectory,
                         const QString& logFile) override;
};
