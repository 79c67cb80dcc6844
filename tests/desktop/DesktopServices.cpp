/*
 * Starts the desktop helpers that the integration tests rely on (dunst, trayer, dbus-monitor) as
 * child processes and stops them when destroyed. watchNotifications must run before
 * notifications(), which re-reads all monitor output gathered so far. dunstctl runs a separate
 * short-lived process per call.
 */
#include "desktop/DesktopServices.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTest>
#include <cstdio>

DesktopServices::~DesktopServices() {
    // Stops helpers in reverse start order: terminate, wait up to 3 s, kill if still running, then
    // wait again.
    for (auto it = _processes.rbegin(); it != _processes.rend(); ++it) {
        (*it)->terminate();
        if (!(*it)->waitForFinished(3000))
            (*it)->kill();
        (*it)->waitForFinished(3000);
    }
}

QProcess& DesktopServices::_start(const QString& program, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    // Helper errors go to the test's stderr, while stdout stays readable, which dbus-monitor
    // needs.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    // A failed start is only logged; the process is still kept, and callers detect failure by
    // their own waits.
    if (!process->waitForStarted(5000))
        std::fprintf(stderr, "%s did not start: %s\n", qPrintable(program), qPrintable(process->errorString()));
    _processes.push_back(std::move(process));
    return *_processes.back();
}

bool DesktopServices::startNotificationService() {
    // No configuration of the user's: dunst's defaults.
    _start(QStringLiteral("dunst"), {QStringLiteral("-config"), QStringLiteral("/dev/null")});
    // Readiness is judged by the bus name being taken, not by the process having started.
    const bool owned = QTest::qWaitFor([] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.Notifications"));
    });
    if (!owned)
        std::fprintf(stderr, "dunst did not take org.freedesktop.Notifications\n");
    return owned;
}

bool DesktopServices::startTray() {
    _start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--expand"),
                                      QStringLiteral("false"), QStringLiteral("--widthtype"),
                                      QStringLiteral("request")});
    const bool available = QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); });
    if (!available)
        std::fprintf(stderr, "trayer did not become the tray\n");
    return available;
}

bool DesktopServices::watchNotifications() {
    _monitor = &_start(QStringLiteral("dbus-monitor"),
                       {QStringLiteral("--session"),
                        QStringLiteral("type='method_call',interface='org.freedesktop.Notifications',member='Notify'")});
    // dbus-monitor says it watches with a signal of its own before any call it reports.
    return QTest::qWaitFor([this] {
        // Output read here is kept in _monitored, so notifications() still sees it.
        _monitored += _monitor->readAllStandardOutput();
        return _monitored.contains("NameLost") || _monitored.contains("NameAcquired");
    });
}

std::vector<DesktopServices::Notification> DesktopServices::notifications() {
    if (!_monitor)
        return {};
    // Re-parses the whole accumulated output, so each call returns every notice since watching
    // began, in order.
    _monitored += _monitor->readAllStandardOutput();
    std::vector<Notification> seen;
    // A call's arguments follow its header line: app name, replaced id, icon, summary, body, …
    static const QRegularExpression stringArgument(QStringLiteral(R"re(^\s+string "(.*)"$)re"));
    const QStringList calls = QString::fromUtf8(_monitored).split(QStringLiteral("method call"));
    for (const QString& call : calls) {
        if (!call.contains(QLatin1String("member=Notify")))
            continue;
        QStringList strings;
        for (const QString& line : call.split(QLatin1Char('\n')))
            if (const auto match = stringArgument.match(line); match.hasMatch())
                strings << match.captured(1);
        // The replaced id is not a string, so the string arguments are app name, icon, summary and
        // body: indices 2 and 3.
        if (strings.size() >= 4)
            seen.push_back({strings[2], strings[3]});
    }
    return seen;
}

QString DesktopServices::dunstctl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("dunstctl"), arguments);
    process.waitForFinished(5000);
    // Waits up to 5 s and returns trimmed stdout, e.g. "1" for "count displayed".
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
