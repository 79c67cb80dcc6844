#pragma once

#include "app/LocalOnlyNetworkAccessManagerFactory.h"

#include <QObject>
#include <memory>

class AboutViewModel;
class ChatViewModel;
class ConnViewModel;
class CronViewModel;
class CustomComposerViewModelFactory;
class SkillViewModel;
class DeviceIdentityManager;
class DiagnosticsViewModel;
class DocsSite;
class EdgeTTSUtil;
class ExecApprovalViewModel;
class GatewayRepository;
class IndexController;
class LocalGatewayRepository;
class LocalGatewayService;
class MediaFetcher;
class MediaOpener;
class ModelListViewModel;
class Notices;
class NotificationCenter;
class QuestionStore;
class OpenClawInstallerService;
class OpenClawModelService;
struct OpenClawServices;
class QQmlEngine;
class Router;
class ServerRepository;
class ServerViewModel;
class SessionViewModel;
class SettingRepository;
class SettingViewmodel;
class SetupModelViewModel;
class SetupViewModel;
class SharedPreferencesService;
class UiTranslation;
class SpeechRecognizer;
class StorageService;
class VoiceViewModelFactory;

// The service graph: exactly one instance per type for the whole run. Eager entries are made at construction,
// the others the first time anything asks for them; teardown disposes what was made, newest first.
class Providers : public QObject {
    Q_OBJECT

public:
    // previousRunUnclean: the run before this one did not end cleanly (the diagnostics export is offered).
    Providers(StorageService& storage, bool previousRunUnclean, QObject* parent = nullptr);
    ~Providers() override;

    StorageService& storageService() { return _storage; }
    DeviceIdentityManager& deviceIdentityManager() { return *_deviceIdentityManager; }
    ServerRepository& serverRepository();
    GatewayRepository& gatewayRepository();
    QuestionStore& questionStore();
    LocalGatewayService& localGatewayService();
    OpenClawInstallerService& openClawInstallerService();
    OpenClawModelService& openClawModelService();
    LocalGatewayRepository& localGatewayRepository();
    Router& router();
    Notices& notices();
    NotificationCenter& notificationCenter();
    DocsSite& docsSite();
    ConnViewModel& connViewModel();
    ServerViewModel& serverViewModel();
    ChatViewModel& chatViewModel();
    SessionViewModel& sessionViewModel();
    CronViewModel& cronViewModel();
    SkillViewModel& skillViewModel();
    IndexController& indexController();
    MediaFetcher& mediaFetcher();
    MediaOpener& mediaOpener();
    EdgeTTSUtil& speechSynthesis() { return *_speechSynthesis; }
    SharedPreferencesService& sharedPreferencesService() { return *_preferences; }
    SettingRepository& settingRepository() { return *_settingRepository; }
    SettingViewmodel& settingViewmodel();
    SpeechRecognizer& speechRecognizer() { return *_speechRecognizer; }
    SetupViewModel& setupViewModel();
    SetupModelViewModel& setupModelViewModel();
    ModelListViewModel& modelListViewModel();
    ExecApprovalViewModel& execApprovalViewModel();
    VoiceViewModelFactory& voiceViewModelFactory();
    CustomComposerViewModelFactory& composerViewModelFactory();
    AboutViewModel& aboutViewModel();
    DiagnosticsViewModel& diagnosticsViewModel();

    // Makes the graph's objects reachable from QML as singletons of "KelvarDesk.Services", created on first
    // use. The engine fetches nothing from the network itself: network pictures come through the media gate.
    void exposeTo(QQmlEngine& engine);

private:
    StorageService& _storage;
    bool _previousRunUnclean;
    // The device key pair is read from the storage on the first handshake, not at start.
    std::unique_ptr<DeviceIdentityManager> _deviceIdentityManager;
    std::unique_ptr<ServerRepository> _serverRepository;
    std::unique_ptr<GatewayRepository> _gatewayRepository;
    std::unique_ptr<QuestionStore> _questionStore;
    std::unique_ptr<OpenClawServices> _openClaw;
    std::unique_ptr<EdgeTTSUtil> _speechSynthesis;
    std::unique_ptr<SharedPreferencesService> _preferences;
    std::unique_ptr<UiTranslation> _uiTranslation;
    std::unique_ptr<SettingRepository> _settingRepository;
    std::unique_ptr<SpeechRecognizer> _speechRecognizer;
    std::unique_ptr<SettingViewmodel> _settingViewmodel;
    std::unique_ptr<LocalGatewayRepository> _localGatewayRepository;
    std::unique_ptr<Router> _router;
    std::unique_ptr<Notices> _notices;
    std::unique_ptr<NotificationCenter> _notificationCenter;
    std::unique_ptr<DocsSite> _docsSite;
    std::unique_ptr<ConnViewModel> _connViewModel;
    std::unique_ptr<ServerViewModel> _serverViewModel;
    std::unique_ptr<ChatViewModel> _chatViewModel;
    std::unique_ptr<SessionViewModel> _sessionViewModel;
    std::unique_ptr<CronViewModel> _cronViewModel;
    std::unique_ptr<SkillViewModel> _skillViewModel;
    std::unique_ptr<IndexController> _indexController;
    std::unique_ptr<MediaFetcher> _mediaFetcher;
    std::unique_ptr<MediaOpener> _mediaOpener;
    std::unique_ptr<SetupViewModel> _setupViewModel;
    std::unique_ptr<SetupModelViewModel> _setupModelViewModel;
    std::unique_ptr<ModelListViewModel> _modelListViewModel;
    std::unique_ptr<ExecApprovalViewModel> _execApprovalViewModel;
    std::unique_ptr<VoiceViewModelFactory> _voiceViewModelFactory;
    std::unique_ptr<CustomComposerViewModelFactory> _composerViewModelFactory;
    std::unique_ptr<AboutViewModel> _aboutViewModel;
    std::unique_ptr<DiagnosticsViewModel> _diagnosticsViewModel;
    std::unique_ptr<LocalOnlyNetworkAccessManagerFactory> _engineNetwork; // outlives the engine, which goes first
};

std::unique_ptr<Providers> providersLocal(StorageService& storage, bool previousRunUnclean = false);
