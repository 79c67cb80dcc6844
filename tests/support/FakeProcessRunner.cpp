/*
 * Answers commands from scripted replies found by their exact command line, the program and
 * arguments joined with spaces. run and stream both go through take, which records the command,
 * takes the next reply (the last one repeats) and runs its effect. Detached starts are only
 * recorded.
 */
#include "support/FakeProcessRunner.h"

namespace {
QString keyOf(const QString& program, const QStringList& arguments) {
    return (QStringList{program} + arguments).join(QLatin1Char(' '));
}
} // namespace

void FakeProcessRunner::on(const QString& program, const QStringList& arguments, Reply reply) {
    _replies[keyOf(program, arguments)].append(std::move(reply));
}

QStringList FakeProcessRunner::commandLines() const {
    QStringList lines;
    for (const ProcessCommand& command : commands)
        lines << keyOf(command.program, command.arguments);
    return lines;
}

FakeProcessRunner::Reply FakeProcessRunner::take(const ProcessCommand& command) {
    // The command is recorded before the lookup, so a command that fails to start still shows in
    // commands and commandLines.
    commands << command;
    auto it = _replies.find(keyOf(command.program, command.arguments));
    // Either no registered key or an emptied list counts as a missing program.
    if (it == _replies.end() || it->isEmpty())
        throw ProcessStartError(("cannot start " + keyOf(command.program, command.arguments)).toStdString());
    // Only extra replies are consumed: with replies A and B, the calls get A, B, B, and so on.
    Reply reply = it->size() > 1 ? it->takeFirst() : it->first();
    if (reply.effect)
        reply.effect();
    return reply;
}

QCoro::Task<ProcessOutput> FakeProcessRunner::run(ProcessCommand command) {
    const Reply reply = take(command);
    co_return ProcessOutput{reply.exitCode, reply.standardOutput, reply.standardError};
}

QCoro::Task<int> FakeProcessRunner::stream(ProcessCommand command, LineHandler onLine) {
    const Reply reply = take(command);
    // All standard output lines are delivered before any error line, and empty lines are skipped;
    // the exit code comes last.
    for (const QString& line : reply.standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        onLine(OutputChannel::Standard, line);
    for (const QString& line : reply.standardError.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        onLine(OutputChannel::Error, line);
    co_return reply.exitCode;
}

qint64 FakeProcessRunner::startDetached(ProcessCommand command, const QString&, const QString&) {
    detached << command;
    // Nothing runs; the command goes to detached, not commands, and a fixed process id is
    // returned.
    return 4242;
}
