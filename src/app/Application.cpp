#include "app/Application.h"

#include "app/Logging.h"
#include "app/Providers.h"
#include "app/ScreenshotOption.h"
#include "data/service/StorageService.h"
#include "platform/AppPaths.h"
#include "platform/DataProtection.h"
#include "platform/WebEngineStartup.h"
#include "util/DeviceIdentityManager.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>

Application::Application() = default;

Application::~Application() {
    stop();
}

void Application::stop() {
    // Screens go before the objects they watch.
    _engine.reset();
    _providers.reset();
    DeviceIdentityManager::setShared(nullptr);
    _deviceIdentity.reset();
    _storage.reset();
    _protection.reset();
}

bool Application::start() {
    // The one storage service of the run, on the documents folder (KELVARDESK_DATA_DIR moves it).
    _protection = DataProtection::createDefault();
    _storage = std::make_unique<StorageService>(AppPaths::databaseFile(), *_protection);
    try {
        _storage->init();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[KelvarDesk] Cannot open the local database: %s\n", e.what());
        return false;
    }
    // The device key pair is read from the storage on the first handshake, not here.
    _deviceIdentity = std::make_unique<DeviceIdentityManager>(*_storage);
    DeviceIdentityManager::setShared(_deviceIdentity.get());
    // Preferences live in QSettings under the organisation and application names set by the entry.
    // Speech synthesis and recognition start initialising here, without being waited for, once they exist.

    // Links in markdown text take the application palette's link colour: the dark theme's primary, readable on
    // its surfaces.
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Link, QColor(0xB2, 0xC5, 0xFF));
    QGuiApplication::setPalette(palette);

    _providers = providersLocal(*_storage);
    _engine = std::make_unique<QQmlApplicationEngine>();
    _providers->exposeTo(*_engine);
    _engine->load(QUrl(QStringLiteral("qrc:/qt/qml/KelvarDesk/Main.qml")));
    return !_engine->rootObjects().isEmpty();
}

int kelvarDeskMain(int argc, char** argv) {
    Logging::configure(qEnvironmentVariable("KELVARDESK_LOG"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvar"));
    QCoreApplication::setApplicationName(QStringLiteral("KelvarDesk"));
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    WebEngineStartup::initialize();
    QGuiApplication gui(argc, argv);

    Application app;
    if (!app.start())
        return 1;
    ScreenshotOption::apply(QCoreApplication::arguments(), app.engine());
    return QGuiApplication::exec();
}
