#include "platform/WebEngineStartup.h"

#include "platform/QuickRenderer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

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

// The graphics interfaces a web view can draw into; any other choice falls back to OpenGL.
bool webViewCanDrawWith(QSGRendererInterface::GraphicsApi api) {
    return api == QSGRendererInterface::OpenGL || api == QSGRendererInterface::Vulkan ||
           api == QSGRendererInterface::Metal || api == QSGRendererInterface::Direct3D11;
}
} // namespace

void WebEngineStartup::initialize() {
    if (runsAsRoot() && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
    // With Qt Quick's software renderer a web view composites in software as well: there is no OpenGL to
    // share, and sharing it would load the OpenGL libraries at start for nothing.
    if (QuickRenderer::softwareTaken())
        return;
    // What the web engine would do on its own if it were linked in from the start, so that loading it later
    // from the QML import works the same.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (!webViewCanDrawWith(QQuickWindow::graphicsApi()))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}
