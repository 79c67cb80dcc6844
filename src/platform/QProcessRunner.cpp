/*
 * Runs programs for ProcessRunner through QProcess. makeProcess builds the QProcess from a
 * command, and on Windows it writes cmd.exe's command line itself. exitOf turns the finished and
 * failed-to-start signals into a Completion. run and stream await that Completion, and stream also
 * cuts both outputs into lines as they arrive. startDetached launches the program apart from this
 * process, with both outputs appended to a log file.
 */
#include "platform/QProcessRunner.h"

#include "util/Completion.h"

#include <QProcess>
#include <memory>

#ifdef Q_OS_WIN
#include "platform/win32/CmdCommandLine.h"

#include <QFileInfo>
#endif

namespace {
// Cuts complete lines off a growing buffer; a line is decoded only once whole, so a character split between
// two reads is never mangled.
class LineSplitter {
public:
    template <typename F> void feed(const QByteArray& bytes, F&& onLine) {
        _pending += bytes;
        // Each newline ends one line and moves start past it. Bytes after the last newline stay
        // pending: with pending "ab\ncd", the line "ab" goes out and "cd" is kept.
        qsizetype start = 0;
        for (qsizetype end; (end = _pending.indexOf('\n', start)) >= 0; start = end + 1)
            onLine(decode(_pending.mid(start, end - start)));
        _pending.remove(0, start);
    }
    // Hands over a last line that never got a newline. Call it only once the output is complete.
    template <typename F> void finish(F&& onLine) {
        if (!_pending.isEmpty())
            onLine(decode(_pending));
        _pending.clear();
    }

private:
    static QString decode(QByteArray line) {
        // Drops the carriage return of a CRLF ending, so Windows output gives the same lines as LF
        // output.
        if (line.endsWith('\r'))
            line.chop(1);
        return QString::fromLocal8Bit(line);
    }
    QByteArray _pending;
};

#ifdef Q_OS_WIN
// cmd.exe does not split its command line as other programs do: QProcess's quoting would let it cut a path
// with blanks apart, so its command line is written here.
void setCmdArguments(QProcess& process, const ProcessCommand& command) {
    std::vector<std::wstring> arguments;
    for (const QString& a : command.arguments)
        arguments.push_back(a.toStdWString());
    const auto line = cmdCommandLine(arguments);
    // cmdCommandLine gives nothing for an argument it cannot express. That is reported as a start
    // failure before any process starts.
    if (!line)
        throw ProcessStartError("cmd.exe: an argument cannot be passed through the command interpreter");
    process.setNativeArguments(QString::fromStdWString(*line));
}
#endif

std::unique_ptr<QProcess> makeProcess(const ProcessCommand& command) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(command.program);
#ifdef Q_OS_WIN
    // Only the file name is compared, ignoring case, so both "cmd.exe" and a full path ending in
    // "CMD.EXE" take this branch.
    if (QFileInfo(command.program).fileName().compare(QLatin1String("cmd.exe"), Qt::CaseInsensitive) == 0)
        setCmdArguments(*process, command);
    else
        process->setArguments(command.arguments);
#else
    process->setArguments(command.arguments);
#endif
    process->setProcessEnvironment(command.environment);
    return process;
}

// The exit code once the process ends; fails when it cannot start.
Completion<int> exitOf(QProcess& process) {
    Completion<int> done;
    QObject::connect(&process, &QProcess::finished, [done](int code, QProcess::ExitStatus status) mutable {
        // A crash is an abnormal exit, and its code is replaced by -1.
        done.complete(status == QProcess::NormalExit ? code : -1);
    });
    QObject::connect(&process, &QProcess::errorOccurred,
                     [done, &process](QProcess::ProcessError error) mutable {
                         // Only a failure to start fails the completion here. A crash is left to
                         // finished, which completes it with -1.
                         if (error == QProcess::FailedToStart)
                             done.fail(ProcessStartError(process.program().toStdString() + ": " +
                                                         process.errorString().toStdString()));
                     });
    return done;
}
} // namespace

QCoro::Task<ProcessOutput> QProcessRunner::run(ProcessCommand command) {
    const auto process = makeProcess(command);
    // The signals are connected before start, so an early failure or exit cannot be missed.
    const Completion<int> exited = exitOf(*process);
    process->start();
    ProcessOutput output;
    // A failed start set in exitOf surfaces at this await. Both outputs stay buffered in the
    // QProcess, so they are read whole only after the exit.
    output.exitCode = co_await exited;
    output.standardOutput = QString::fromLocal8Bit(process->readAllStandardOutput());
    output.standardError = QString::fromLocal8Bit(process->readAllStandardError());
    co_return output;
}

QCoro::Task<int> QProcessRunner::stream(ProcessCommand command, LineHandler onLine) {
    const auto process = makeProcess(command);
    const Completion<int> exited = exitOf(*process);
    // The splitters are shared between the slot lambdas and this coroutine, which feeds them again
    // after the exit.
    auto out = std::make_shared<LineSplitter>();
    auto err = std::make_shared<LineSplitter>();
    QProcess* p = process.get();
    QObject::connect(p, &QProcess::readyReadStandardOutput, [p, out, onLine] {
        out->feed(p->readAllStandardOutput(), [&](const QString& l) { onLine(OutputChannel::Standard, l); });
    });
    QObject::connect(p, &QProcess::readyReadStandardError, [p, err, onLine] {
        err->feed(p->readAllStandardError(), [&](const QString& l) { onLine(OutputChannel::Error, l); });
    });
    process->start();
    const int code = co_await exited;
    // Output that arrived after the last readyRead is still buffered at exit. It is fed first,
    // then each splitter's unterminated tail is flushed, standard output before error.
    out->feed(p->readAllStandardOutput(), [&](const QString& l) { onLine(OutputChannel::Standard, l); });
    err->feed(p->readAllStandardError(), [&](const QString& l) { onLine(OutputChannel::Error, l); });
    out->finish([&](const QString& l) { onLine(OutputChannel::Standard, l); });
    err->finish([&](const QString& l) { onLine(OutputChannel::Error, l); });
    co_return code;
}

qint64 QProcessRunner::startDetached(ProcessCommand command, const QString& workingDirectory,
                                     const QString& logFile) {
    const auto process = makeProcess(command);
    process->setWorkingDirectory(workingDirectory);
    // Standard input is the null device, so the detached program cannot wait on input. Both
    // outputs are appended to the same log file.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(logFile, QIODevice::Append);
    process->setStandardErrorFile(logFile, QIODevice::Append);
    qint64 pid = 0;
    if (!process->startDetached(&pid))
        throw ProcessStartError(command.program.toStdString() + ": cannot start");
    return pid;
}
