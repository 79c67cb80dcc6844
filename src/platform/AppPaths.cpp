#include "platform/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString overrideDir() {
    return qEnvironmentVariable("KELVARDESK_DATA_DIR");
}

QString ensured(const QString& path) {
    QDir().mkpath(path);
    return path;
}
} // namespace

QString AppPaths::documentsDir() {
    const QString base = overrideDir();
    return ensured(base.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                  : base);
}

QString AppPaths::appSupportDir() {
    const QString base = overrideDir();
    return ensured(base.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                                  : base + QStringLiteral("/app-support"));
}

QString AppPaths::databaseFile() {
    return documentsDir() + QStringLiteral("/kelvardesk.sqlite");
}

QString AppPaths::preferencesFile() {
    return appSupportDir() + QStringLiteral("/preferences.ini");
}
