#include "app/ModuleEntry.h"

#include "app/Application.h"
#include "app/Logging.h"
#include "app/ScreenshotOption.h"
#include "platform/AppPaths.h"
#include "platform/QuickRenderer.h"
#include "platform/WebEngineStartup.h"

#include <QApplication>
#include <QQuickStyle>

#ifdef Q_OS_WIN
#include "platform/win32/qt/WindowThemeFilter.h"

#include <QWindow>
#endif

namespace {
// The host hands over the arguments in UTF-8 on every platform (on Windows QCoreApplication::arguments()
// would read any that it thinks were changed in the ANSI code page). Qt's own options are gone from argv by
// now.
QStringList entryArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    return arguments;
}
} // namespace

int kelvarDeskMain(int argc, char** argv) {
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvar"));
    QCoreApplication::setApplicationName(QStringLiteral("KelvarDesk"));
    // The log file lives in the application data folder, which the names above decide.
    Logging::configure(qEnvironmentVariable("KELVARDESK_LOG"));
    Logging::writeTo(AppPaths::logDir());
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const QStringList arguments = entryArguments(argc, argv);
    QuickRenderer::prepare(arguments);
    WebEngineStartup::initialize();
    // Widgets for the tray icon and its menu; the window itself is Qt Quick.
    QApplication gui(argc, argv);
    QuickRenderer::apply(arguments);
#ifdef Q_OS_WIN
    WindowThemeFilter themeFilter;
    gui.installNativeEventFilter(&themeFilter);
#endif

    Application app;
    if (!app.start())
        return 1;
#ifdef Q_OS_WIN
    for (QWindow* window : QGuiApplication::topLevelWindows())
        WindowThemeFilter::apply(*window);
#endif
    ScreenshotOption::apply(arguments, app.engine());
    return QGuiApplication::exec();
}
