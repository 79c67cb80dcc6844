/*
 * Chooses between Qt Quick's software renderer and the GPU. prepare runs before the application
 * exists and takes the software renderer only when that needs no OpenGL query: when it is
 * requested, or when the choice is automatic, Qt's backend variables are unset and, on Linux, /dev
 * has no graphics device. apply runs later and resolves a still-automatic choice by reading
 * GL_RENDERER through an OpenGL context. It picks software when there is no OpenGL or the renderer
 * is a software rasteriser.
 */
#include "platform/QuickRenderer.h"

#include <QDir>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcRenderer, "QuickRenderer")

namespace {

QuickRenderer::Choice choiceNamed(const QString& name) {
    // Case and surrounding blanks are ignored, so " GPU " gives Gpu. "auto", an empty string and
    // unknown names all give Automatic.
    const QString value = name.trimmed().toLower();
    if (value == QLatin1String("software"))
        return QuickRenderer::Choice::Software;
    if (value == QLatin1String("gpu"))
        return QuickRenderer::Choice::Gpu;
    return QuickRenderer::Choice::Automatic;
}

// GL_RENDERER of the OpenGL this process would draw with; empty when there is none.
QString openGLRenderer() {
    // Uses the application's shared context when one exists. Otherwise it uses a context made
    // here, which the unique_ptr destroys on return.
    QOpenGLContext* context = QOpenGLContext::globalShareContext();
    std::unique_ptr<QOpenGLContext> own;
    if (!context) {
        own = std::make_unique<QOpenGLContext>();
        if (!own->create())
            return {};
        context = own.get();
    }
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    // The offscreen surface gives the context something to be current on without a window.
    surface.create();
    if (!context->makeCurrent(&surface))
        return {};
    const auto* name = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
    // A null string counts as no OpenGL, which apply turns into the software renderer.
    const QString renderer = name ? QString::fromLatin1(name) : QString();
    context->doneCurrent();
    return renderer;
}

} // namespace

QuickRenderer::Choice QuickRenderer::requested(const QStringList& arguments, const QString& environment) {
    static const QLatin1String option("--renderer=");
    // The first matching argument wins even with an unknown value. For example, "--renderer=foo"
    // gives Automatic, and the environment is not read.
    for (const QString& argument : arguments)
        if (argument.startsWith(option))
            return choiceNamed(argument.mid(option.size()));
    return choiceNamed(environment);
}

bool QuickRenderer::isSoftwareRasteriser(const QString& glRenderer) {
    // Mesa's llvmpipe, softpipe and swrast, Windows' software adapters, Google's SwiftShader.
    static const QStringList names{QStringLiteral("llvmpipe"),    QStringLiteral("softpipe"),
                                   QStringLiteral("swrast"),      QStringLiteral("Microsoft Basic Render"),
                                   QStringLiteral("GDI Generic"), QStringLiteral("SwiftShader")};
    // The match is a case-insensitive substring test, so a renderer string such as "Mesa llvmpipe"
    // counts.
    return std::any_of(names.cbegin(), names.cend(),
                       [&](const QString& name) { return glRenderer.contains(name, Qt::CaseInsensitive); });
}

bool QuickRenderer::softwareBeforeStart(Choice requested, bool qtBackendVariablesSet, bool devicePresent) {
    switch (requested) {
    case Choice::Software:
        return true;
    case Choice::Gpu:
        return false;
    case Choice::Automatic:
        break;
    }
    // Automatic settles here only on a machine with no Qt variables and no device. In every other
    // case it stays with the GPU for apply to decide.
    return !qtBackendVariablesSet && !devicePresent;
}

bool QuickRenderer::graphicsDevicePresent(const QString& deviceFolder) {
    const QDir::Filters nodes = QDir::System | QDir::Files | QDir::NoDotAndDotDot;
    const QDir devices(deviceFolder);
    // Device nodes are system files, so QDir::System is needed to list them. /dev/dri/card0,
    // /dev/dri/renderD128 or /dev/nvidia0 each count.
    return !QDir(devices.filePath(QStringLiteral("dri")))
                .entryList({QStringLiteral("card*"), QStringLiteral("renderD*")}, nodes)
                .isEmpty() ||
           !devices.entryList({QStringLiteral("nvidia*")}, nodes).isEmpty();
}

namespace {
QuickRenderer::Choice requestedForRun(const QStringList& arguments) {
    return QuickRenderer::requested(arguments, qEnvironmentVariable("KELVARDESK_RENDERER"));
}

bool qtBackendVariablesSet() {
    return qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
}
} // namespace

bool QuickRenderer::softwareTaken() {
    return QQuickWindow::sceneGraphBackend() == QLatin1String("software");
}

void QuickRenderer::prepare(const QStringList& arguments) {
#ifdef Q_OS_LINUX
    const bool devicePresent = graphicsDevicePresent(QStringLiteral("/dev"));
#else
    // Elsewhere a device is assumed, so an automatic choice never settles on software before
    // start.
    const bool devicePresent = true;
#endif
    if (softwareBeforeStart(requestedForRun(arguments), qtBackendVariablesSet(), devicePresent))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void QuickRenderer::apply(const QStringList& arguments) {
    if (softwareTaken()) {
        qCInfo(lcRenderer) << "Qt Quick draws with its software renderer";
        return;
    }
    Choice choice = requestedForRun(arguments);
    if (choice == Choice::Automatic) {
        // Qt's own variables decide the backend, so nothing is set here.
        if (qtBackendVariablesSet())
            return;
        const QString renderer = openGLRenderer();
        qCInfo(lcRenderer) << "OpenGL renderer:" << (renderer.isEmpty() ? QStringLiteral("none") : renderer);
        // An empty renderer string or a software rasteriser gives Software. Any other renderer
        // gives Gpu.
        choice = renderer.isEmpty() || isSoftwareRasteriser(renderer) ? Choice::Software : Choice::Gpu;
    }
    // Gpu sets nothing and leaves the platform's default graphics interface in place.
    if (choice == Choice::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qCInfo(lcRenderer) << "Qt Quick draws with"
                       << (choice == Choice::Software ? "its software renderer" : "the GPU");
}
