/*
 * Reads the env file the harness left in its run folder into a key/value map, and derives the
 * gateway's address, token and harness path from it. load() runs at construction and again after
 * each restart, clearing old values and the old error first, so isReady() reflects the latest
 * file. approve and restart start the harness as a child process and spin a local event loop until
 * it exits or times out, so other Qt work keeps running meanwhile.
 */
#include "support/E2eGateway.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

E2eGateway::E2eGateway() : _dir(qEnvironmentVariable("KELVARDESK_E2E_DIR")) {
    load();
}

QUrl E2eGateway::url() const {
    return QUrl(value("KELVARDESK_E2E_URL"));
}

QUrl E2eGateway::httpUrl(const QString& path) const {
    QUrl http = url();
    http.setScheme(QStringLiteral("http"));
    http.setPath(path);
    return http;
}

ServerConfig E2eGateway::server() const {
    return ServerConfig{.id = QStringLiteral("e2e"),
                        .name = QStringLiteral("e2e"),
                        .host = url().host(),
                        .port = url().port(),
                        .token = token(),
                        .authMode = QStringLiteral("token")};
}

bool E2eGateway::approve(const QString& requestId) {
    return runHarness({QStringLiteral("approve"), requestId}, 60'000);
}

bool E2eGateway::restart() {
    // The file is reloaded even when the harness fails, so error() can report a file that is now
    // missing or incomplete.
    const bool restarted = runHarness({QStringLiteral("restart")}, 240'000);
    load();
    return restarted && isReady();
}

void E2eGateway::load() {
    _values.clear();
    _error.clear();
    if (_dir.isEmpty()) {
        _error = QStringLiteral("KELVARDESK_E2E_DIR is not set: run the end-to-end tests through ctest");
        return;
    }
    QFile file(QDir(_dir).filePath(QStringLiteral("gateway.env")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        _error = QStringLiteral("no gateway running: %1 is missing").arg(file.fileName());
        return;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Only lines whose first '=' has a non-empty key before it are kept, and the value keeps
        // any later '=' signs. For example, A=b=c stores A as "b=c", while "=x" and lines without
        // '=' are dropped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            _values.insert(line.left(equals), line.mid(equals + 1));
    }
    // A file with an invalid URL or an empty token still leaves the gateway not ready.
    if (!url().isValid() || token().isEmpty())
        _error = QStringLiteral("%1 names no gateway address or token").arg(file.fileName());
}

// The harness's own messages go to the test's output; none of them carries the token.
bool E2eGateway::runHarness(const QStringList& arguments, int timeoutMs) {
    QProcess harness;
    harness.setProcessChannelMode(QProcess::ForwardedChannels);
    harness.start(value("KELVARDESK_E2E_HARNESS"), arguments);
    // A harness that cannot start fails at once, without waiting for the timeout.
    if (!harness.waitForStarted())
        return false;
    QEventLoop loop;
    QObject::connect(&harness, &QProcess::finished, &loop, &QEventLoop::quit);
    // The loop ends on whichever comes first, the finished signal or this timer. A harness still
    // running at the timeout counts as a failure.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return harness.state() == QProcess::NotRunning && harness.exitStatus() == QProcess::NormalExit &&
           harness.exitCode() == 0;
}

QStringList E2eGateway::modelsAsked() const {
    QFile log(QDir(_dir).filePath(QStringLiteral("logs/model-requests.jsonl")));
    QStringList models;
    if (!log.open(QIODevice::ReadOnly))
        return models;
    // Lines that are not JSON objects, including the empty one after the final newline, parse to
    // an empty object and fail the path check.
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value(QStringLiteral("path")).toString().endsWith(QStringLiteral("/chat/completions")))
            models << entry.value(QStringLiteral("model")).toString();
    }
    return models;
}

QString E2eGateway::screenshotDir() const {
    return QDir(_dir).filePath(QStringLiteral("screenshots"));
}
