#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>

namespace {
QString overrideDir() {
    return qEnvironmentVariable("KELVARDESK_DATA_DIR");
}

QString ensured(const QString& path) {
    QDir().mkpath(path);
    return path;
}

void say(const QString& line) {
    std::printf("[KelvarDesk] %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// SQLite's own files beside a database: they belong to it and move with it.
const QStringList kSqliteCompanions{QStringLiteral("-journal"), QStringLiteral("-wal"),
                                    QStringLiteral("-shm")};
} // namespace

QString AppPaths::appDataDir() {
    const QString base = overrideDir();
    return ensured(base.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : base);
}

QString AppPaths::appSupportDir() {
    const QString base = overrideDir();
    return ensured(base.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                                  : base + QStringLiteral("/app-support"));
}

QString AppPaths::databaseFile() {
    const QString file = appDataDir() + QStringLiteral("/kelvardesk.sqlite");
    if (!overrideDir().isEmpty())
        return file;
    return movedOnce(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                         QStringLiteral("/kelvardesk.sqlite"),
                     file, kSqliteCompanions);
}

QString AppPaths::preferencesFile() {
    if (!overrideDir().isEmpty())
        return appSupportDir() + QStringLiteral("/preferences.ini");
    // Earlier versions kept the preferences beside the key file, in the local (not roaming) data folder; on
    // most systems that is the same folder.
    return movedOnce(appSupportDir() + QStringLiteral("/preferences.ini"),
                     appDataDir() + QStringLiteral("/preferences.ini"));
}

QString AppPaths::logDir() {
    return ensured(appDataDir() + QStringLiteral("/logs"));
}

QString AppPaths::runMarkerFile() {
    return appDataDir() + QStringLiteral("/running");
}

QString AppPaths::movedOnce(const QString& previous, const QString& current,
                            const QStringList& companionSuffixes) {
    if (QFileInfo(previous) == QFileInfo(current) || QFileInfo::exists(current) ||
        !QFileInfo::exists(previous))
        return current;
    QStringList moved;
    for (const QString& suffix : QStringList{QString()} + companionSuffixes) {
        QFile file(previous + suffix);
        if (!file.exists())
            continue;
        QDir().mkpath(QFileInfo(current).absolutePath());
        // QFile::rename never replaces an existing file.
        if (!file.rename(current + suffix)) {
            say(QStringLiteral("Cannot move %1 to %2 (%3); it stays in use where it is")
                    .arg(file.fileName(), current + suffix, file.errorString()));
            // What moved already goes back, so that the file and its companions stay together.
            for (const QString& back : moved)
                QFile::rename(current + back, previous + back);
            return previous;
        }
        moved << suffix;
    }
    say(QStringLiteral("Moved %1 to %2").arg(previous, current));
    return current;
}
