/*
 * Routes Qt log messages through one handler that hides secrets, appends a timestamped line to a
 * rotating file and passes console-worthy messages to whichever handler was installed before it.
 * configure sets the level word and the console threshold. writeTo opens or closes the file and
 * installs or removes the handler. Both then reset the category filter rules, which depend on the
 * level and on whether a file is open. The mutable state sits in one function-local LogState, and
 * handleMessage reads it under that state's mutex.
 */
#include "app/Logging.h"

#include "platform/RotatingLogFile.h"
#include "util/SecretRedaction.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QMutex>
#include <cstdio>
#include <memory>

namespace {

// Size handed to RotatingLogFile: 1024 * 1024 = 1,048,576 bytes.
constexpr qint64 kLogFileCap = 1024 * 1024;
constexpr int kOldLogFilesKept = 3;

// QtMsgType's values are not in order of severity (info came last).
int severity(QtMsgType type) {
    // Ranks run 0 to 4 so that a plain >= against consoleFrom selects "this level and worse", and
    // letter() can index its five-entry table with them.
    switch (type) {
    case QtDebugMsg:
        return 0;
    case QtInfoMsg:
        return 1;
    case QtWarningMsg:
        return 2;
    case QtCriticalMsg:
        return 3;
    case QtFatalMsg:
        return 4;
    }
    // A value outside the enum ranks as fatal, which keeps letter()'s index inside the table.
    return 4;
}

char letter(QtMsgType type) {
    static constexpr char letters[] = {'D', 'I', 'W', 'C', 'F'};
    return letters[severity(type)];
}

// One past fatal's rank of 4, so severity(type) >= consoleFrom fails for every message while the
// console is off.
constexpr int kConsoleOff = 5;

struct LogState {
    QString level;
    int consoleFrom = kConsoleOff; // the least severity the console shows
    QMutex mutex;                  // Qt's own threads (multimedia, web engine) log too
    std::unique_ptr<RotatingLogFile> file;
    QtMessageHandler console = nullptr;
};

LogState& state() {
    static LogState s;
    return s;
}

// Expects the word already trimmed and lower-cased by configure; empty or unknown words,
// "critical" included, turn the console off.
int consoleFrom(const QString& level) {
    if (level == QLatin1String("debug"))
        return severity(QtDebugMsg);
    if (level == QLatin1String("info"))
        return severity(QtInfoMsg);
    if (level == QLatin1String("warning"))
        return severity(QtWarningMsg);
    return kConsoleOff;
}

// At debug, every category's debug output is enabled except Qt's own and the frame category. An
// open file forces at least info, so the file gets info and up even when the console is off. At
// warning, info is muted; with neither a level nor a file, every category is disabled.
void applyFilterRules() {
    const LogState& s = state();
    if (s.level == QLatin1String("debug"))
        QLoggingCategory::setFilterRules(
            QStringLiteral("*.debug=true\nqt.*.debug=false\nGatewaySession.frames.debug=false"));
    else if (s.level == QLatin1String("info") || s.file)
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=true"));
    else if (s.level == QLatin1String("warning"))
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    else
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    // Example: level "warning" gives consoleFrom 2, so an info message (rank 1) skips the console
    // but is still written while a file is open.
    const bool toConsole = severity(type) >= s.consoleFrom;
    if (!s.file && !toConsole)
        return;
    // Redacted once, so the file and the console get the same hidden text.
    const QString shown = hideSecrets(message);
    if (s.file) {
        // Each line reads "<ISO time with ms> <letter> <category>: <message>", e.g. "... W
        // default: text" for a warning without a category.
        const QString line = QStringLiteral("%1 %2 %3: %4\n")
                                 .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs))
                                 .arg(QLatin1Char(letter(type)))
                                 .arg(QLatin1String(context.category ? context.category : "default"), shown);
        s.file->append(line.toUtf8());
    }
    if (toConsole) {
        // The handler that was active before this one; when that was Qt's default, the pointer is
        // null and the text goes to stderr.
        if (s.console)
            s.console(type, context, shown);
        else
            std::fprintf(stderr, "%s\n", shown.toLocal8Bit().constData());
    }
}

} // namespace

void Logging::configure(const QString& level) {
    LogState& s = state();
    {
        QMutexLocker lock(&s.mutex);
        // Normalised here, so " Info " and "info" select the same level.
        s.level = level.trimmed().toLower();
        s.consoleFrom = consoleFrom(s.level);
    }
    applyFilterRules();
}

void Logging::writeTo(const QString& folder) {
    LogState& s = state();
    {
        QMutexLocker lock(&s.mutex);
        // Installing only on the change from no file to a file keeps s.console pointing at the
        // earlier handler. A second install would return handleMessage itself and make the console
        // call re-enter this handler.
        const bool wasWriting = s.file != nullptr;
        s.file = folder.isEmpty() ? nullptr
                                  : std::make_unique<RotatingLogFile>(folder, kLogFileCap, kOldLogFilesKept);
        if (s.file && !wasWriting)
            s.console = qInstallMessageHandler(handleMessage);
        else if (!s.file && wasWriting)
            qInstallMessageHandler(s.console);
    }
    // Opening or closing the file changes which rules apply, so the rules are reset even when the
    // level is unchanged.
    applyFilterRules();
}
