/*
 * Keeps the last loaded model list, its loading flag and its error, and emits changed around each
 * load. Deleting and adding go through changeAndReload, which runs the service call, reloads only
 * on success, then reports through deleted or saved. Provider choices are fetched on their own and
 * shaped by the static providerChoices. Each operation is a detached coroutine holding a QPointer,
 * and it stops when the view model is destroyed during a wait.
 */
#include "ui/view_model/ModelListViewModel.h"

#include "data/service/OpenClawModelService.h"
#include "util/ExceptionText.h"

#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcModelList, "ModelListViewModel")

namespace {
QString failureText(const std::exception_ptr& error) {
    return exceptionText(error, QStringLiteral("Exception: unknown"));
}

// Runs a change of the file, reloads, and reports the change's outcome through report.
template <typename Change, typename Report>
void changeAndReload(QPointer<ModelListViewModel> self, Change change, Report report) {
    // The lambda has no captures and takes its state as parameters, so that state lives in the
    // coroutine frame after this function returns; change() runs before the first suspension,
    // while the object is alive.
    [](QPointer<ModelListViewModel> self, Change change, Report report) -> QCoro::Task<void> {
        QString error;
        try {
            co_await change();
        } catch (...) {
            error = failureText(std::current_exception());
        }
        if (!self)
            co_return;
        // Reloads only after a successful change; self is checked again after the reload, which
        // can outlive the object, before an empty error reports success.
        if (error.isEmpty())
            co_await self->loadAsync();
        if (self)
            report(self.data(), error);
    }(std::move(self), std::move(change), std::move(report));
}
} // namespace

ModelListViewModel::ModelListViewModel(OpenClawModelService& service, QString configPath, QObject* parent)
    : QObject(parent), _service(service), _configPath(std::move(configPath)) {}

QVariantList ModelListViewModel::modelCards() const {
    QVariantList cards;
    for (const OpenClawModel& model : _models)
        cards << QVariantMap{{QStringLiteral("displayName"), model.displayName()},
                             {QStringLiteral("providerLabel"), model.providerLabel()},
                             {QStringLiteral("capabilityLabel"), model.capabilityLabel()},
                             {QStringLiteral("provider"), model.provider},
                             {QStringLiteral("id"), model.id}};
    return cards;
}

QCoro::Task<void> ModelListViewModel::loadAsync() {
    QPointer<ModelListViewModel> self(this);
    // Loading is raised and announced before the await so that the view can show progress.
    _loading = true;
    emit changed();
    std::optional<QString> error;
    QList<OpenClawModel> models;
    try {
        models = co_await _service.loadModels();
    } catch (...) {
        error = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    _loading = false;
    _error = error;
    // A failed load keeps the previous models and sets only the error; a successful one clears it.
    if (!error)
        _models = models;
    emit changed();
}

void ModelListViewModel::load() {
    // The QPointer is dereferenced at once, before any suspension, while this is still alive; the
    // task is not awaited.
    [](QPointer<ModelListViewModel> self) -> QCoro::Task<void> { co_await self->loadAsync(); }(this);
}

void ModelListViewModel::deleteModel(int index) {
    if (index < 0 || index >= _models.size())
        return;
    // The model is copied so that the deletion works on its own value, whatever the reload later
    // does to _models.
    const OpenClawModel model = _models[index];
    changeAndReload(
        this, [this, model] { return _service.deleteModel(model); },
        [](ModelListViewModel* self, const QString& error) { emit self->deleted(error.isEmpty(), error); });
}

void ModelListViewModel::addModel(const QString& provider, const QString& modelId, const QString& baseUrl,
                                  const QString& apiKey) {
    changeAndReload(
        this,
        [this, provider, modelId, baseUrl, apiKey] {
            // modelId is passed twice, as the model's id and as its name.
            return _service.addModel(provider, modelId, modelId, baseUrl, apiKey);
        },
        [](ModelListViewModel* self, const QString& error) { emit self->saved(error.isEmpty(), error); });
}

void ModelListViewModel::fetchProviders(const QString& preselected) {
    [](QPointer<ModelListViewModel> self, QString preselected) -> QCoro::Task<void> {
        QList<OpenClawProvider> providers;
        try {
            providers = co_await self->_service.fetchAvailableProviders();
        } catch (const std::exception& e) {
            qCDebug(lcModelList) << "listing the providers failed:" << e.what();
        }
        if (self)
            emit self->providersLoaded(providerChoices(providers, preselected));
    }(this, preselected);
}

QString ModelListViewModel::providerDisplayName(const QString& id) {
    // Translated on each call: the language can change while the app runs.
    static const QHash<QString, const char*> names{
        {QStringLiteral("openai"), "OpenAI"},
        {QStringLiteral("anthropic"), "Anthropic"},
        {QStringLiteral("deepseek"), QT_TR_NOOP("深度求索 (DeepSeek)")},
        {QStringLiteral("qwen"), QT_TR_NOOP("通义千问 (Qwen)")},
        {QStringLiteral("moonshot"), QT_TR_NOOP("月之暗面 (Moonshot)")},
        {QStringLiteral("google"), "Google"},
        {QStringLiteral("mistral"), "Mistral AI"},
        {QStringLiteral("openrouter"), "OpenRouter"},
    };
    // The id is lowercased for the lookup; an id not in the table comes back unchanged.
    const char* name = names.value(id.toLower());
    return name ? tr(name) : id;
}

QVariantList ModelListViewModel::providerChoices(QList<OpenClawProvider> providers,
                                                 const QString& preselected) {
    const bool known = std::any_of(providers.begin(), providers.end(),
                                   [&](const OpenClawProvider& p) { return p.id == preselected; });
    // The known check compares the untrimmed text and the blank check the trimmed one; e.g.
    // providers [openai] with preselected "foo" give [foo with no addresses, openai], while
    // "openai" or "  " add nothing.
    if (!preselected.trimmed().isEmpty() && !known)
        providers.prepend(OpenClawProvider{preselected, {}});
    QVariantList choices;
    for (const OpenClawProvider& provider : providers)
        choices << QVariantMap{{QStringLiteral("id"), provider.id},
                               {QStringLiteral("name"), providerDisplayName(provider.id)},
                               {QStringLiteral("baseUrls"), provider.baseUrls}};
    return choices;
}
