#pragma once

#include <QCoroTask>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

// One program to start: its path or name, each argument separately (never a command line to be split), and
// the whole environment it runs under.
struct ProcessCommand {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
};

// What a finished program left: its exit code and both outputs decoded in the system's code page.
struct ProcessOutput {
    int exitCode = 0;
    QString standardOutput;
    QString standardError;
};

enum class OutputChannel { Standard, Error };

// A program that could not be started at all (missing, not executable).
class ProcessStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Starts programs for the local OpenClaw services. The real one runs QProcess; tests put in a double that
// checks every argument, since the Windows commands cannot run here.
class ProcessRunner {
public:
    using LineHandler = std::function<void(OutputChannel, const QString&)>;

    virtual ~ProcessRunner() = default;

    // Starts the program, waits for it to end and collects its outputs. Throws ProcessStartError when it
    // cannot start. A program that crashes counts as exit code -1.
    virtual QCoro::Task<ProcessOutput> run(ProcessCommand command) = 0;

    // The same, handing over each output line (without its line break) as it arrives, in arrival order, and
    // answering the exit code.
    virtual QCoro::Task<int> stream(ProcessCommand command, LineHandler onLine) = 0;

    // Starts the program in a session of its own that outlives this one, both outputs appended to logFile;
    // answers its process id. Throws ProcessStartError when it cannot start.
    virtual qint64 startDetached(ProcessCommand command, const QString& workingDirectory,
                                 const QString& logFile) = 0;
};
