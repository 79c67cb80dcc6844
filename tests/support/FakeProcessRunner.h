#pragma once

#include "platform/ProcessRunner.h"

#include <QHash>
#include <QList>
#include <functional>

// Answers commands from a script, as the Windows tools would, and records every command started, so that a
// test compares the whole list: program, each argument, and the variables it cares about.
class FakeProcessRunner : public ProcessRunner {
public:
    struct Reply {
        int exitCode = 0;
        QString standardOutput;
        QString standardError;
        // Runs when the command does (a download writing its file, an unpacker filling a folder).
        std::function<void()> effect;
    };

    // The reply to a command with exactly this program and these arguments; several replies to one command
    // are used in turn, the last one again and again. A command with no reply cannot start, like a missing
    // program.
    void on(const QString& program, const QStringList& arguments, Reply reply);

    QList<ProcessCommand> commands; // in the order started
    QList<ProcessCommand> detached;
    // Every command as "program arg arg …", for whole-list comparisons.
    QStringList commandLines() const;

    QCoro::Task<ProcessOutput> run(ProcessCommand command) override;
    QCoro::Task<int> stream(ProcessCommand command, LineHandler onLine) override;
    qint64 startDetached(ProcessCommand command, const QString& workingDirectory,
                         const QString& logFile) override;

private:
    Reply take(const ProcessCommand& command);
    QHash<QString, QList<Reply>> _replies;
};
