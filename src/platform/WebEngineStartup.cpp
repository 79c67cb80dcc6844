#include "platform/WebEngineStartup.h"

#include <QByteArray>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
bool runsAsRoot() {
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return false;
#endif
}
} // namespace

void WebEngineStartup::initialize() {
    if (runsAsRoot() && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
    QtWebEngineQuick::initialize();
}
