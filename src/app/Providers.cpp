/*
 * Builds and owns the application's service graph and hands it to QML. The constructor makes the
 * OpenClaw services, speech synthesis, preferences, translation, setting repository and speech
 * recognizer at once. Every other object is made by its getter on first call, and getters call the
 * getters of what they need, so one request can bring a chain of repositories into being. The
 * destructor releases objects in a fixed order, view models before the repositories and services
 * they were given. exposeTo registers the getters as QML singletons, so QML's first use also goes
 * through the lazy path.
 */
#include "app/Providers.h"

#include "data/repository/GatewayRepository.h"
#include "data/repository/LocalGatewayRepository.h"
#include "data/repository/QuestionStore.h"
#include "data/repository/ServerRepository.h"
#include "data/repository/SettingRepository.h"
#include "data/service/DeviceIdentityManager.h"
#include "data/service/EdgeTTSUtil.h"
#include "data/service/OpenClawEnvironment.h"
#include "data/service/SharedPreferencesService.h"
#include "platform/UiTranslation.h"
#include "data/service/SpeechRecognizer.h"
#include "data/service/impl/OpenClawServiceFactory.h"
#include "platform/AppPaths.h"
#include "platform/MediaAudioPlayer.h"
#include "platform/QtMicrophoneRecorder.h"
#include "platform/SherpaOnnxSpeechEngineFactory.h"
#include "platform/UrlOpener.h"
#include "ui/view_model/AboutViewModel.h"
#include "ui/view_model/ChatImageProvider.h"
#include "ui/view_model/ChatViewModel.h"
#include "ui/view_model/CodeChunkModel.h"
#include "ui/view_model/ConnViewModel.h"
#include "ui/view_model/CronEditViewModel.h"
#include "ui/view_model/CronViewModel.h"
#include "ui/view_model/CustomComposerViewModel.h"
#include "ui/view_model/CustomComposerViewModelFactory.h"
#include "ui/view_model/DiagnosticsViewModel.h"
#include "ui/view_model/DocsSite.h"
#include "ui/view_model/ExecApprovalViewModel.h"
#include "ui/view_model/IndexController.h"
#include "ui/view_model/Live2dController.h"
#include "ui/view_model/Live2dScreenModel.h"
#include "ui/view_model/MarkdownBlockModel.h"
#include "ui/view_model/MarkdownTableModel.h"
#include "ui/view_model/MediaFetcher.h"
#include "ui/view_model/MediaOpener.h"
#include "ui/view_model/MicDeviceDialogViewModel.h"
#include "ui/view_model/ModelListViewModel.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/NotificationCenter.h"
#include "ui/view_model/QrCodeViewModel.h"
#include "ui/view_model/QuestionCardViewModel.h"
#include "ui/view_model/QrScanViewModel.h"
#include "ui/view_model/Router.h"
#include "ui/view_model/ServerEditViewModel.h"
#include "ui/view_model/ServerViewModel.h"
#include "ui/view_model/SessionViewModel.h"
#include "ui/view_model/SettingViewmodel.h"
#include "ui/view_model/SetupModelViewModel.h"
#include "ui/view_model/SetupViewModel.h"
#include "ui/view_model/SidebarViewModel.h"
#include "ui/view_model/SkillViewModel.h"
#include "ui/view_model/VoiceViewModel.h"
#include "ui/view_model/VoiceViewModelFactory.h"
#include "ui/view_model/VoiceInputViewModel.h"

#include <QDir>
#include <QQmlEngine>
#include <QStandardPaths>

// The local OpenClaw services are made at once, as the setup screens may need them first. The speech synthesis
// is made ready and given the saved voice settings before any screen can speak.
Providers::Providers(StorageService& storage, bool previousRunUnclean, QObject* parent)
    : QObject(parent), _storage(storage), _previousRunUnclean(previousRunUnclean), _deviceIdentityManager(std::make_unique<DeviceIdentityManager>(storage)),
      _openClaw(std::make_unique<OpenClawServices>(
          OpenClawServiceFactory::create(OpenClawSettings::fromEnvironment(), AppPaths::appSupportDir()))),
      _speechSynthesis(std::make_unique<EdgeTTSUtil>(
          EdgeTTSSettings::fromEnvironment(), [] { return std::make_unique<MediaAudioPlayer>(); }, QDir::tempPath())),
      _preferences(std::make_unique<SharedPreferencesService>(
          std::make_unique<QSettings>(AppPaths::preferencesFile(), QSettings::IniFormat))),
      _uiTranslation(std::make_unique<UiTranslation>()),
      _settingRepository(std::make_unique<SettingRepository>(*_preferences, *_speechSynthesis, *_uiTranslation)),
      _speechRecognizer(std::make_unique<SpeechRecognizer>(
          std::make_unique<QtMicrophoneRecorder>(), std::make_unique<SherpaOnnxSpeechEngineFactory>(),
          QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("speech")))) {
    // The synthesis is initialised before the saved settings are applied, because the setting
    // repository writes those settings into it; the UI language follows.
    _speechSynthesis->initSetting();
    _settingRepository->applySavedSetting();
    _settingRepository->applyUiLanguage();
    // Speech errors surface as toasts; notices() makes the Notices object on the first error if
    // nothing asked for it earlier.
    connect(_speechSynthesis.get(), &EdgeTTSUtil::errorReported, this,
            [this](const QString& message) { notices().showToast(message); });
}

// Released explicitly in this order rather than by member declaration order, so each object goes
// before the repositories and services it holds references to.
Providers::~Providers() {
    _diagnosticsViewModel.reset();
    _aboutViewModel.reset();
    _voiceViewModelFactory.reset();
    _composerViewModelFactory.reset();
    _execApprovalViewModel.reset();
    _modelListViewModel.reset();
    _setupModelViewModel.reset();
    _setupViewModel.reset();
    _settingViewmodel.reset();
    _mediaOpener.reset();
    _mediaFetcher.reset();
    _indexController.reset();
    _skillViewModel.reset();
    _cronViewModel.reset();
    _sessionViewModel.reset();
    _chatViewModel.reset();
    _serverViewModel.reset();
    _connViewModel.reset();
    _docsSite.reset();
    _notificationCenter.reset();
    _notices.reset();
    _router.reset();
    // Holds the installer, server repository, local gateway service and clock, so it goes before
    // the OpenClaw bundle and the server repository.
    _localGatewayRepository.reset();
    _speechRecognizer.reset();
    _settingRepository.reset();
    _preferences.reset();
    _speechSynthesis.reset();
    // Released only after every object given one of its services: the local gateway repository and
    // the setup and model list view models.
    _openClaw.reset();
    // The question store was built on the gateway repository, so it goes first.
    _questionStore.reset();
    _gatewayRepository.reset();
    // Last, as the router, the local gateway repository and several view models were given a
    // reference to it.
    _serverRepository.reset();
}

// Made on first call from the storage handed to the constructor.
ServerRepository& Providers::serverRepository() {
    if (!_serverRepository)
        _serverRepository = std::make_unique<ServerRepository>(_storage);
    return *_serverRepository;
}

// The question store is made only here, in the same step as the gateway repository.
GatewayRepository& Providers::gatewayRepository() {
    if (!_gatewayRepository) {
        _gatewayRepository = std::make_unique<GatewayRepository>(_deviceIdentityManager->provider());
        // Made with the connection, so that it follows every hello from the first.
        _questionStore = std::make_unique<QuestionStore>(*_gatewayRepository);
    }
    return *_gatewayRepository;
}

QuestionStore& Providers::questionStore() {
    // Called for its side effect: it makes _questionStore if needed, so the dereference below
    // always has an object.
    gatewayRepository();
    return *_questionStore;
}

// These three hand out services from the OpenClaw bundle the constructor made, so they never
// create anything.
LocalGatewayService& Providers::localGatewayService() {
    return *_openClaw->localGatewayService;
}

OpenClawInstallerService& Providers::openClawInstallerService() {
    return *_openClaw->installerService;
}

OpenClawModelService& Providers::openClawModelService() {
    return *_openClaw->modelService;
}

// Asking for it also makes the server repository if needed, and takes the clock from the OpenClaw
// bundle.
LocalGatewayRepository& Providers::localGatewayRepository() {
    if (!_localGatewayRepository)
        _localGatewayRepository = std::make_unique<LocalGatewayRepository>(
            openClawInstallerService(), serverRepository(), localGatewayService(), *_openClaw->clock);
    return *_localGatewayRepository;
}

Router& Providers::router() {
    if (!_router)
        _router = std::make_unique<Router>(serverRepository());
    return *_router;
}

Notices& Providers::notices() {
    if (!_notices)
        _notices = std::make_unique<Notices>();
    return *_notices;
}

// One request here can create the gateway repository, the question store, the router and, through
// the router, the server repository.
NotificationCenter& Providers::notificationCenter() {
    if (!_notificationCenter)
        _notificationCenter =
            std::make_unique<NotificationCenter>(gatewayRepository(), questionStore(), *_preferences, router());
    return *_notificationCenter;
}

DocsSite& Providers::docsSite() {
    if (!_docsSite)
        _docsSite = std::make_unique<DocsSite>();
    return *_docsSite;
}

ConnViewModel& Providers::connViewModel() {
    if (!_connViewModel)
        _connViewModel = std::make_unique<ConnViewModel>(gatewayRepository(), serverRepository());
    return *_connViewModel;
}

ServerViewModel& Providers::serverViewModel() {
    if (!_serverViewModel)
        _serverViewModel = std::make_unique<ServerViewModel>(gatewayRepository(), serverRepository());
    return *_serverViewModel;
}

// Besides the two repositories it may create, it is handed Notices (made if needed) and the speech
// synthesis from the constructor.
ChatViewModel& Providers::chatViewModel() {
    if (!_chatViewModel)
        _chatViewModel = std::make_unique<ChatViewModel>(gatewayRepository(), serverRepository(), notices(),
                                                         speechSynthesis());
    return *_chatViewModel;
}

SessionViewModel& Providers::sessionViewModel() {
    if (!_sessionViewModel)
        _sessionViewModel = std::make_unique<SessionViewModel>(gatewayRepository());
    return *_sessionViewModel;
}

CronViewModel& Providers::cronViewModel() {
    if (!_cronViewModel)
        _cronViewModel = std::make_unique<CronViewModel>(gatewayRepository());
    return *_cronViewModel;
}

SkillViewModel& Providers::skillViewModel() {
    if (!_skillViewModel)
        _skillViewModel = std::make_unique<SkillViewModel>(gatewayRepository());
    return *_skillViewModel;
}

IndexController& Providers::indexController() {
    if (!_indexController)
        _indexController = std::make_unique<IndexController>();
    return *_indexController;
}

MediaFetcher& Providers::mediaFetcher() {
    if (!_mediaFetcher)
        _mediaFetcher = std::make_unique<MediaFetcher>(serverRepository(), gatewayRepository());
    return *_mediaFetcher;
}

// Files go under the platform's cache location with "/media" appended; asking for the opener also
// makes the media fetcher.
MediaOpener& Providers::mediaOpener() {
    if (!_mediaOpener)
        _mediaOpener = std::make_unique<MediaOpener>(
            mediaFetcher(), UrlOpener::createDefault(),
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/media"));
    return *_mediaOpener;
}

SettingViewmodel& Providers::settingViewmodel() {
    if (!_settingViewmodel)
        _settingViewmodel = std::make_unique<SettingViewmodel>(settingRepository());
    return *_settingViewmodel;
}

// Building this pulls in the local gateway repository and so the server repository.
SetupViewModel& Providers::setupViewModel() {
    if (!_setupViewModel)
        _setupViewModel = std::make_unique<SetupViewModel>(localGatewayRepository(), openClawModelService());
    return *_setupViewModel;
}

SetupModelViewModel& Providers::setupModelViewModel() {
    if (!_setupModelViewModel)
        _setupModelViewModel = std::make_unique<SetupModelViewModel>(gatewayRepository(), serverRepository());
    return *_setupModelViewModel;
}

// The model list is given the config file path that the OpenClaw environment in the bundle
// reports.
ModelListViewModel& Providers::modelListViewModel() {
    if (!_modelListViewModel)
        _modelListViewModel = std::make_unique<ModelListViewModel>(openClawModelService(),
                                                                   _openClaw->environment->configFilePath());
    return *_modelListViewModel;
}

ExecApprovalViewModel& Providers::execApprovalViewModel() {
    if (!_execApprovalViewModel)
        _execApprovalViewModel = std::make_unique<ExecApprovalViewModel>(gatewayRepository(), notices());
    return *_execApprovalViewModel;
}

// Needs the chat view model, which in turn can create both repositories and Notices.
VoiceViewModelFactory& Providers::voiceViewModelFactory() {
    if (!_voiceViewModelFactory)
        _voiceViewModelFactory = std::make_unique<VoiceViewModelFactory>(
            chatViewModel(), speechRecognizer(), speechSynthesis(), settingRepository(), notices());
    return *_voiceViewModelFactory;
}

CustomComposerViewModelFactory& Providers::composerViewModelFactory() {
    if (!_composerViewModelFactory)
        _composerViewModelFactory = std::make_unique<CustomComposerViewModelFactory>(speechRecognizer());
    return *_composerViewModelFactory;
}

AboutViewModel& Providers::aboutViewModel() {
    if (!_aboutViewModel)
        _aboutViewModel = std::make_unique<AboutViewModel>(gatewayRepository(), UrlOpener::createDefault());
    return *_aboutViewModel;
}

// Given the same log folder that logging writes to and the unclean-run flag from the constructor;
// asking for it also makes the about view model.
DiagnosticsViewModel& Providers::diagnosticsViewModel() {
    if (!_diagnosticsViewModel)
        _diagnosticsViewModel =
            std::make_unique<DiagnosticsViewModel>(aboutViewModel(), serverRepository(), notices(),
                                                   UrlOpener::createDefault(), AppPaths::logDir(), _previousRunUnclean);
    return *_diagnosticsViewModel;
}

namespace {
// The singleton callback must be captureless to convert to a function pointer, so it reaches the
// providers through a static. There is one static per T/Getter pair, reassigned on every call, so
// the most recent Providers passed wins.
template <typename T, auto Getter> void exposeSingleton(Providers& providers, const char* name) {
    static Providers* owner = nullptr;
    owner = &providers;
    qmlRegisterSingletonType<T>("KelvarDesk.Services", 1, 0, name, [](QQmlEngine*, QJSEngine*) -> QObject* {
        // Runs when QML first uses the singleton, not at registration, so the getter's lazy
        // creation happens then.
        QObject* object = &(owner->*Getter)();
        // The objects stay owned by the unique_ptrs here; C++ ownership keeps the QML engine from
        // deleting them.
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
        return object;
    });
}
} // namespace

// The factory is made on the first call only; a later call hands the same factory to the engine
// again.
void Providers::exposeTo(QQmlEngine& engine) {
    // The folders of the QML modules are the only local files the engine has reason to read.
    if (!_engineNetwork)
        _engineNetwork = std::make_unique<LocalOnlyNetworkAccessManagerFactory>(engine.importPathList());
    // The engine gets a plain pointer; the factory stays owned by _engineNetwork.
    engine.setNetworkAccessManagerFactory(_engineNetwork.get());
    // The engine takes ownership of the image provider. Calling mediaFetcher() here creates the
    // fetcher and both repositories at exposure time instead of on first use.
    engine.addImageProvider(QLatin1String(ChatImageProvider::kName), new ChatImageProvider(mediaFetcher()));
    exposeSingleton<Router, &Providers::router>(*this, "Router");
    exposeSingleton<Notices, &Providers::notices>(*this, "Notices");
    exposeSingleton<NotificationCenter, &Providers::notificationCenter>(*this, "NotificationCenter");
    exposeSingleton<DocsSite, &Providers::docsSite>(*this, "DocsSite");
    exposeSingleton<ConnViewModel, &Providers::connViewModel>(*this, "ConnViewModel");
    exposeSingleton<ServerViewModel, &Providers::serverViewModel>(*this, "ServerViewModel");
    // Registered as a plain type, so QML makes its own instance each time one is declared, unlike
    // the singletons.
    qmlRegisterType<ServerEditViewModel>("KelvarDesk.Services", 1, 0, "ServerEditViewModel");
    exposeSingleton<ChatViewModel, &Providers::chatViewModel>(*this, "ChatViewModel");
    exposeSingleton<SessionViewModel, &Providers::sessionViewModel>(*this, "SessionViewModel");
    exposeSingleton<CronViewModel, &Providers::cronViewModel>(*this, "CronViewModel");
    qmlRegisterType<CronEditViewModel>("KelvarDesk.Services", 1, 0, "CronEditViewModel");
    qmlRegisterType<QrCodeViewModel>("KelvarDesk.Services", 1, 0, "QrCodeViewModel");
    qmlRegisterType<QrScanViewModel>("KelvarDesk.Services", 1, 0, "QrScanViewModel");
    exposeSingleton<SkillViewModel, &Providers::skillViewModel>(*this, "SkillViewModel");
    exposeSingleton<IndexController, &Providers::indexController>(*this, "IndexController");
    exposeSingleton<MediaOpener, &Providers::mediaOpener>(*this, "MediaOpener");
    exposeSingleton<EdgeTTSUtil, &Providers::speechSynthesis>(*this, "SpeechSynthesis");
    exposeSingleton<SettingViewmodel, &Providers::settingViewmodel>(*this, "SettingViewmodel");
    exposeSingleton<SetupViewModel, &Providers::setupViewModel>(*this, "SetupViewModel");
    exposeSingleton<SetupModelViewModel, &Providers::setupModelViewModel>(*this, "SetupModelViewModel");
    exposeSingleton<ModelListViewModel, &Providers::modelListViewModel>(*this, "ModelListViewModel");
    exposeSingleton<ExecApprovalViewModel, &Providers::execApprovalViewModel>(*this, "ExecApprovalViewModel");
    // Going through questionStore() also makes the gateway repository when QML first touches the
    // store.
    exposeSingleton<QuestionStore, &Providers::questionStore>(*this, "QuestionStore");
    // The state objects that screens make for themselves, one per screen shown.
    qmlRegisterType<SidebarViewModel>("KelvarDesk.Services", 1, 0, "SidebarViewModel");
    qmlRegisterType<QuestionCardViewModel>("KelvarDesk.Services", 1, 0, "QuestionCardViewModel");
    exposeSingleton<CustomComposerViewModelFactory, &Providers::composerViewModelFactory>(
        *this, "CustomComposerViewModelFactory");
    // QML may use objects of this type that the factory returns but cannot declare one; the string
    // is the error QML reports on an attempt.
    qmlRegisterUncreatableType<CustomComposerViewModel>("KelvarDesk.Services", 1, 0, "CustomComposerViewModel",
                                                        QStringLiteral("made by CustomComposerViewModelFactory"));
    qmlRegisterType<VoiceInputViewModel>("KelvarDesk.Services", 1, 0, "VoiceInputViewModel");
    qmlRegisterType<MicDeviceDialogViewModel>("KelvarDesk.Services", 1, 0, "MicDeviceDialogViewModel");
    qmlRegisterType<MarkdownBlockModel>("KelvarDesk.Services", 1, 0, "MarkdownBlockModel");
    qmlRegisterType<CodeChunkModel>("KelvarDesk.Services", 1, 0, "CodeChunkModel");
    qmlRegisterType<MarkdownTableModel>("KelvarDesk.Services", 1, 0, "MarkdownTableModel");
    exposeSingleton<AboutViewModel, &Providers::aboutViewModel>(*this, "AboutViewModel");
    exposeSingleton<DiagnosticsViewModel, &Providers::diagnosticsViewModel>(*this, "DiagnosticsViewModel");
    exposeSingleton<VoiceViewModelFactory, &Providers::voiceViewModelFactory>(*this, "VoiceViewModelFactory");
    qmlRegisterUncreatableType<VoiceViewModel>("KelvarDesk.Services", 1, 0, "VoiceViewModel",
                                               QStringLiteral("made by VoiceViewModelFactory"));
    qmlRegisterType<Live2dScreenModel>("KelvarDesk.Services", 1, 0, "Live2dScreenModel");
    qmlRegisterUncreatableType<Live2dController>("KelvarDesk.Services", 1, 0, "Live2dController",
                                                 QStringLiteral("made by the voice screen's view model"));
}

// The result has no parent, so the caller owns it.
std::unique_ptr<Providers> providersLocal(StorageService& storage, bool previousRunUnclean) {
    return std::make_unique<Providers>(storage, previousRunUnclean);
}
