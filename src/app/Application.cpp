#include "app/Application.h"

#include "app/DesktopIntegration.h"
#include "app/Providers.h"
#include "data/repository/ServerRepository.h"
#include "data/repository/SettingRepository.h"
#include "data/service/SpeechRecognizer.h"
#include "data/service/StorageService.h"
#include "platform/AppPaths.h"
#include "platform/DataProtection.h"
#include "platform/RunMarker.h"
#include "ui/view_model/DatabaseErrorViewModel.h"
#include "ui/view_model/Notices.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <QCoreApplication>

// Generated with the QML module, which is compiled into the same static library as this file. Nothing else names
// it, so without the reference in start() the linker would leave the module's registration out of the program and
// no screen could load.
void qml_register_types_KelvarDesk();

namespace {
// What the user should know about the saved data before going on, or nothing.
QString savedDataNotice(const QString& movedDatabase, int quarantined, const QList<ServerConfig>& servers) {
    QStringList lines;
    if (!movedDatabase.isEmpty())
        lines << QCoreApplication::translate("Application", "原数据库文件已移到 %1，现已使用新的数据库").arg(movedDatabase);
    if (quarantined > 0)
        lines << QCoreApplication::translate("Application", "%1 条无法读取的网关记录已移出列表，保存在数据库的隔离表中，未删除")
                     .arg(quarantined);
    const auto locked =
        std::count_if(servers.begin(), servers.end(), [](const auto& s) { return s.needsSecretAgain(); });
    if (locked > 0)
        lines << QCoreApplication::translate("Application", "%1 个网关保存的令牌或密码无法读取，请在网关管理中重新输入").arg(locked);
    return lines.join(QLatin1Char('\n'));
}
} // namespace

Application::Application() = default;

Application::~Application() {
    stop();
}

void Application::stop() {
    // Screens go before the objects they watch.
    _desktop.reset();
    _engine.reset();
    _databaseError.reset();
    _providers.reset();
    _storage.reset();
    _protection.reset();
    _runMarker.reset();
}

bool Application::start() {
    [[maybe_unused]] void (*volatile registerModule)() = &qml_register_types_KelvarDesk;
    _runMarker = std::make_unique<RunMarker>(AppPaths::runMarkerFile());
    // The one storage service of the run, in the application data folder (KELVARDESK_DATA_DIR moves it).
    _protection = DataProtection::createDefault();
    _storage = std::make_unique<StorageService>(AppPaths::databaseFile(), *_protection);
    try {
        _storage->init();
    } catch (const StorageError& e) {
        std::fprintf(stderr, "[KelvarDesk] Cannot open the local database %s: %s\n",
                     _storage->databaseFile().toUtf8().constData(), e.what());
        return _showDatabaseError(e);
    }
    return _startMain({});
}

bool Application::_showDatabaseError(const StorageError& error) {
    _databaseError = std::make_unique<DatabaseErrorViewModel>(*_storage, error);
    // Out of the button's handler first: starting the app replaces the engine that runs it.
    QObject::connect(
        _databaseError.get(), &DatabaseErrorViewModel::opened, _databaseError.get(),
        [this](const QString& movedTo) { _startMain(movedTo); }, Qt::QueuedConnection);
    _engine = std::make_unique<QQmlApplicationEngine>();
    _engine->setInitialProperties(
        {{QStringLiteral("viewModel"), QVariant::fromValue<QObject*>(_databaseError.get())}});
    _engine->load(QUrl(QStringLiteral("qrc:/qt/qml/KelvarDesk/DatabaseErrorScreen.qml")));
    return !_engine->rootObjects().isEmpty();
}

bool Application::_startMain(const QString& movedDatabase) {
    // The service graph opens the preferences and makes the speech synthesis ready, waiting for nothing.
    // Speech recognition starts initialising below, without being waited for.

    // Links in markdown text take the application palette's link colour: the dark theme's primary, readable
    // on its surfaces.
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Link, QColor(0xB2, 0xC5, 0xFF));
    QGuiApplication::setPalette(palette);

    _providers = providersLocal(*_storage, _runMarker->previousRunUnclean());
    _providers->speechRecognizer().init();
    auto engine = std::make_unique<QQmlApplicationEngine>();
    _providers->exposeTo(*engine);
    // A language chosen in the settings shows at once: every qsTr() binding is evaluated again.
    QObject::connect(&_providers->settingRepository(), &SettingRepository::uiLanguageChanged, engine.get(),
                     &QQmlEngine::retranslate);
    engine->load(QUrl(QStringLiteral("qrc:/qt/qml/KelvarDesk/Main.qml")));
    // The database screen, if one was shown, goes once the app's window stands, so the run never lacks one.
    _engine = std::move(engine);
    if (_databaseError)
        _databaseError.release()->deleteLater();
    if (_engine->rootObjects().isEmpty())
        return false;
    if (auto* window = qobject_cast<QQuickWindow*>(_engine->rootObjects().value(0)))
        _desktop = std::make_unique<DesktopIntegration>(*window, *_providers);
    _announceWhenShown(savedDataNotice(movedDatabase, _storage->quarantinedCount(),
                                       _providers->serverRepository().servers()));
    return true;
}

void Application::_announceWhenShown(const QString& notice) {
    auto* window = qobject_cast<QQuickWindow*>(_engine->rootObjects().value(0));
    if (notice.isEmpty() || !window)
        return;
    Notices* notices = &_providers->notices();
    QObject::connect(
        window, &QQuickWindow::frameSwapped, notices, [notices, notice] { notices->showWarning(notice); },
        Qt::SingleShotConnection);
}
