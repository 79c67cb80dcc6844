/*
 * Returns the version, commit and homepage as compiled in from macros in the included build
 * headers.
 */
#include "util/BuildInfo.h"

#include "util/AppVersion.h"
#include "util/BuildCommit.h"

QString BuildInfo::version() {
    return QStringLiteral(KELVARDESK_VERSION);
}

QString BuildInfo::commit() {
    return QStringLiteral(KELVARDESK_COMMIT);
}

QUrl BuildInfo::homepage() {
    return QUrl(QStringLiteral(KELVARDESK_HOMEPAGE));
}
