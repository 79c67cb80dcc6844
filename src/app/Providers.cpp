#include "app/Providers.h"

#include "app/Router.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "data/service/DocsSite.h"
#include "ui/view_model/ConnViewModel.h"
#include "ui/view_model/ServerEditController.h"
#include "ui/view_model/ServerViewModel.h"
#include "ui/widget/Notices.h"

#include <QQmlEngine>

Providers::Providers(StorageService& storage, QObject* parent) : QObject(parent), _storage(storage) {}

Providers::~Providers() {
    _serverViewModel.reset();
    _connViewModel.reset();
    _docsSite.reset();
    _notices.reset();
    _router.reset();
    _gatewayRepository.reset();
    _serverRepository.reset();
}

ServerRepository& Providers::serverRepository() {
    if (!_serverRepository)
        _serverRepository = std::make_unique<ServerRepository>(_storage);
    return *_serverRepository;
}

GatewayRepository& Providers::gatewayRepository() {
    if (!_gatewayRepository)
        _gatewayRepository = std::make_unique<GatewayRepository>();
    return *_gatewayRepository;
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

namespace {
template <typename T, auto Getter> void exposeSingleton(Providers& providers, const char* name) {
    static Providers* owner = nullptr;
    owner = &providers;
    qmlRegisterSingletonType<T>("KelvarDesk.Services", 1, 0, name, [](QQmlEngine*, QJSEngine*) -> QObject* {
        QObject* object = &(owner->*Getter)();
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
        return object;
    });
}
} // namespace

void Providers::exposeTo(QQmlEngine&) {
    exposeSingleton<ServerRepository, &Providers::serverRepository>(*this, "ServerRepository");
    exposeSingleton<GatewayRepository, &Providers::gatewayRepository>(*this, "GatewayRepository");
    exposeSingleton<Router, &Providers::router>(*this, "Router");
    exposeSingleton<Notices, &Providers::notices>(*this, "Notices");
    exposeSingleton<DocsSite, &Providers::docsSite>(*this, "DocsSite");
    exposeSingleton<ConnViewModel, &Providers::connViewModel>(*this, "ConnViewModel");
    exposeSingleton<ServerViewModel, &Providers::serverViewModel>(*this, "ServerViewModel");
    qmlRegisterType<ServerEditController>("KelvarDesk.Services", 1, 0, "ServerEditController");
}

std::unique_ptr<Providers> providersLocal(StorageService& storage) { return std::make_unique<Providers>(storage); }
