#include "app/ModuleEntry.h"

#include "app/Application.h"
#include "app/Logging.h"
#include "app/ScreenshotOption.h"
#include "platform/QuickRenderer.h"
#include "platform/WebEngineStartup.h"

#include <QGuiApplication>
#include <QQuickStyle>

int kelvarDeskMain(int argc, char** argv) {
    Logging::configure(qEnvironmentVariable("KELVARDESK_LOG"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvar"));
    QCoreApplication::setApplicationName(QStringLiteral("KelvarDesk"));
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    WebEngineStartup::initialize();
    QGuiApplication gui(argc, argv);
    QuickRenderer::apply(QCoreApplication::arguments());

    Application app;
    if (!app.start())
        return 1;
    ScreenshotOption::apply(QCoreApplication::arguments(), app.engine());
    return QGuiApplication::exec();
}
