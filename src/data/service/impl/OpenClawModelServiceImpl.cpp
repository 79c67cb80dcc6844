/*
 * Reads and edits the models kept under models.providers in OpenClaw's configuration file, and
 * gathers the provider ids the app can offer. A provider's "models" may be a list of objects or an
 * object keyed by model id; modelList turns either into a list, so loading and adding see one
 * shape, and adding writes the list form back. Deleting keeps whichever form it finds.
 * fetchAvailableProviders merges the providers in the configuration with those named by installed
 * plugins' manifests, found under OpenClaw's home and npm's global package folder, each with its
 * base addresses.
 */
#include "data/service/impl/OpenClawModelServiceImpl.h"

#include "data/service/OpenClawEnvironment.h"
#include "platform/FileSystem.h"
#include "util/LenientJson.h"

namespace {
// "id" of a model object as text; other kinds turned into text.
QString idOf(const Json& object) {
    // A missing "id" gives "", which _parseModel takes to mean the entry is not a model.
    const auto it = object.find("id");
    return it == object.end() ? QString() : LenientJson::textForm(*it).trimmed();
}

// The id under which a model of the keyed form is listed: its own "id", else its key.
QString keyedModelId(const std::string& key, const Json& value) {
    // Example: key "m1" with {"name":"M"} gives "m1"; key "m1" with {"id":"a"} gives "a"; key "m1"
    // with 5 gives "m1".
    return value.is_object() && value.contains("id") ? idOf(value) : toQString(key).trimmed();
}

// Empty values are dropped, and the duplicate test is exact and case-sensitive, so earlier entries
// keep their place.
void addUnique(QStringList& list, const QString& value) {
    if (!value.isEmpty() && !list.contains(value))
        list << value;
}

// "baseUrl", then the entries of "baseUrls": text that is not blank, trimmed, without duplicates.
QStringList extractUrls(const Json* object) {
    QStringList urls;
    // A missing or non-object provider gives an empty list.
    if (!object || !object->is_object())
        return urls;
    addUnique(urls, stringAt(*object, "baseUrl").trimmed());
    if (const auto list = object->find("baseUrls"); list != object->end() && list->is_array())
        for (const Json& url : *list)
            if (url.is_string())
                addUnique(urls, toQString(url.get<std::string>()).trimmed());
    // "baseUrl" comes first, then "baseUrls" in order; entries of "baseUrls" that are not text are
    // skipped.
    return urls;
}

void mergeProviderUrls(OpenClawModelServiceImpl::ProviderUrls& target,
                       const OpenClawModelServiceImpl::ProviderUrls& source) {
    for (auto it = source.begin(); it != source.end(); ++it) {
        // operator[] creates the key even when the source list is empty, so a provider with no
        // addresses still ends up listed.
        QStringList& urls = target[it.key()];
        for (const QString& url : it.value())
            addUnique(urls, url);
    }
}

const Json* objectAt(const Json& object, const char* key) {
    // The pointer points into the object passed in and is valid only as long as that Json lives;
    // non-objects and missing or mistyped keys give nullptr.
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it != object.end() && it->is_object() ? &*it : nullptr;
}

const Json* listAt(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it != object.end() && it->is_array() ? &*it : nullptr;
}

// A provider's "models" as a list: the list itself, or one object per entry of the keyed form, each given its
// key as "id" when it has none.
Json modelList(const Json& models) {
    // A list is returned as it stands, including entries that are not objects; callers skip those.
    if (models.is_array())
        return models;
    Json list = Json::array();
    // Null, text or numbers give an empty list, so a provider without usable models starts from
    // nothing.
    if (!models.is_object())
        return list;
    for (const auto& [key, value] : models.items()) {
        // Example: {"m1":{"name":"M"},"m2":5} becomes [{"name":"M","id":"m1"},{"id":"m2"}]; an
        // "id" already present wins over the key.
        Json model = value.is_object() ? value : Json::object();
        if (!model.contains("id"))
            model["id"] = key;
        list.push_back(std::move(model));
    }
    return list;
}
} // namespace

OpenClawModelServiceImpl::OpenClawModelServiceImpl(QString configFilePath, OpenClawEnvironment& environment,
                                                   FileSystem& files, ProcessRunner& processes)
    : _environment(environment), _files(files), _processes(processes),
      _config(files, std::move(configFilePath)) {}

std::optional<OpenClawModel> OpenClawModelServiceImpl::_parseModel(const QString& provider,
                                                                   const Json& object) const {
    const QString id = idOf(object);
    // Entries without a usable id are left out of the results.
    if (id.isEmpty())
        return std::nullopt;
    QStringList input;
    if (const Json* kinds = listAt(object, "input"))
        for (const Json& kind : *kinds)
            input << LenientJson::textForm(kind);
    // A missing or null "name" falls back to the id; "reasoning" counts only when it is the
    // boolean true, so the text "true" does not.
    const auto name = object.find("name");
    return OpenClawModel{.provider = provider,
                         .id = id,
                         .name = name != object.end() && !name->is_null() ? LenientJson::textForm(*name) : id,
                         .reasoning = object.value("reasoning", Json()) == Json(true),
                         .input = input};
}

QCoro::Task<QList<OpenClawModel>> OpenClawModelServiceImpl::loadModels() {
    const Json document = _config.read();
    QList<OpenClawModel> models;
    const Json* section = objectAt(document, "models");
    const Json* providers = section ? objectAt(*section, "providers") : nullptr;
    // A configuration without a "models" object holding a "providers" object has no models.
    if (!providers)
        co_return models;
    for (const auto& [key, provider] : providers->items()) {
        if (!provider.is_object())
            continue;
        const auto entries = provider.find("models");
        if (entries == provider.end())
            continue;
        // Providers whose "models" is of neither form give an empty list here, and entries that
        // are not objects are skipped.
        for (const Json& model : modelList(*entries))
            if (model.is_object())
                if (auto parsed = _parseModel(toQString(key), model))
                    models << *parsed;
    }
    co_return models;
}

QCoro::Task<void> OpenClawModelServiceImpl::addModel(QString provider, QString modelId, QString name,
                                                     QString baseUrl, QString apiKey) {
    _config.edit([&](Json& document) {
        Json& providers =
            OpenClawConfigFile::ensureMap(OpenClawConfigFile::ensureMap(document, "models"), "providers");
        Json& p = OpenClawConfigFile::ensureMap(providers, provider.toStdString().c_str());
        // Whatever form "models" had, it is written back as a list below.
        Json models = modelList(p.value("models", Json()));

        Json entry = Json::object();
        entry["id"] = modelId.toStdString();
        entry["name"] = (name.isEmpty() ? modelId : name).toStdString();
        entry["input"] = Json::array({"text"});
        // Only the argument is trimmed here; idOf trims the stored id, and the new entry stores
        // modelId untrimmed.
        const auto existing = std::find_if(models.begin(), models.end(), [&](const Json& model) {
            return model.is_object() && model.contains("id") && idOf(model) == modelId.trimmed();
        });
        // Updating an existing model overwrites only id, name and input, and input is reset to
        // ["text"]; other keys such as "reasoning" stay.
        if (existing != models.end())
            for (const auto& [key, value] : entry.items())
                (*existing)[key] = value;
        else
            models.push_back(entry);
        p["models"] = std::move(models);

        // A blank baseUrl or apiKey leaves the provider's current value in place.
        if (!baseUrl.trimmed().isEmpty())
            p["baseUrl"] = baseUrl.trimmed().toStdString();
        if (!apiKey.trimmed().isEmpty())
            p["apiKey"] = apiKey.trimmed().toStdString();
        return true;
    });
    co_return;
}

QCoro::Task<void> OpenClawModelServiceImpl::deleteModel(OpenClawModel model) {
    _config.edit([&](Json& document) {
        // contains is checked before operator[] so that deleting never inserts "models" or
        // "providers" into the document.
        Json* section = document.contains("models") ? &document["models"] : nullptr;
        Json* providers = section && section->is_object() && section->contains("providers")
                              ? &(*section)["providers"]
                              : nullptr;
        const std::string providerKey = model.provider.toStdString();
        // The callback answers false when the provider is missing or not an object, leaving the
        // document untouched.
        if (!providers || !providers->is_object() || !providers->contains(providerKey))
            return false;
        Json& p = (*providers)[providerKey];
        if (!p.is_object())
            return false;
        if (const auto models = p.find("models"); models != p.end()) {
            // The list form keeps entries that are not objects and drops every object whose
            // trimmed id equals model.id.
            if (models->is_array()) {
                Json kept = Json::array();
                for (const Json& entry : *models)
                    if (!(entry.is_object() && idOf(entry) == model.id))
                        kept.push_back(entry);
                *models = std::move(kept);
            } else if (models->is_object()) {
                // erase hands back the next iterator, so every key whose keyedModelId equals
                // model.id is removed without skipping the next entry.
                for (auto it = models->begin(); it != models->end();)
                    it = keyedModelId(it.key(), it.value()) == model.id ? models->erase(it) : std::next(it);
            }
        }
        return true;
    });
    co_return;
}

OpenClawModelServiceImpl::ProviderUrls OpenClawModelServiceImpl::_readConfiguredProviderUrls() const {
    ProviderUrls result;
    try {
        const Json document = _config.read();
        const Json* section = objectAt(document, "models");
        const Json* providers = section ? objectAt(*section, "providers") : nullptr;
        if (!providers)
            return result;
        // Keys that are blank after trimming are skipped; a provider without addresses is still
        // listed, with an empty list.
        for (const auto& [key, value] : providers->items())
            if (const QString id = toQString(key).trimmed(); !id.isEmpty())
                result[id] = extractUrls(&value);
    } catch (const std::exception&) {
        // An unreadable configuration offers no providers; the model screens report it when they load models.
    }
    return result;
}

// Only "modelCatalog.providers" supplies addresses; the three lists below only name ids, and
// result[*id] adds an empty entry or leaves existing addresses as they are.
void OpenClawModelServiceImpl::_collectProviderMetadata(const Json& manifest, ProviderUrls& result) {
    const auto addId = [&](const Json* value) {
        if (const std::optional<QString> id = OpenClawConfigFile::nonEmptyString(value))
            result[*id];
    };
    if (const Json* catalog = objectAt(manifest, "modelCatalog"))
        if (const Json* providers = objectAt(*catalog, "providers"))
            for (const auto& [key, value] : providers->items())
                if (const QString id = toQString(key).trimmed(); !id.isEmpty())
                    mergeProviderUrls(result, {{id, extractUrls(&value)}});
    if (const Json* providers = listAt(manifest, "providers"))
        for (const Json& id : *providers)
            addId(&id);
    if (const Json* setup = objectAt(manifest, "setup"))
        if (const Json* providers = listAt(*setup, "providers"))
            for (const Json& provider : *providers)
                if (provider.is_object() && provider.contains("id"))
                    addId(&provider["id"]);
    if (const Json* choices = listAt(manifest, "providerAuthChoices"))
        for (const Json& choice : *choices)
            if (choice.is_object() && choice.contains("provider"))
                addId(&choice["provider"]);
}

QCoro::Task<std::optional<QString>> OpenClawModelServiceImpl::_readNpmGlobalRoot() {
    try {
        std::optional<ProcessCommand> command = co_await _npmRootCommand();
        if (!command)
            co_return std::nullopt;
        const ProcessOutput output = co_await _processes.run(std::move(*command));
        // A failing exit code or an empty first path line both mean npm cannot say.
        const QString root = output.exitCode == 0 ? firstPathLine(output.standardOutput) : QString();
        co_return root.isEmpty() ? std::nullopt : std::optional<QString>(root);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<QStringList> OpenClawModelServiceImpl::_loadExtensionDirectories() {
    // OpenClaw's own extensions folder comes first, so it wins over the npm package's folder when
    // _pathKey finds the same folder in both.
    QStringList candidates{_environment.joinPath(_environment.openClawHome(), QStringLiteral("extensions"))};
    if (const std::optional<QString> root = co_await _readNpmGlobalRoot())
        candidates << _environment.joinPath(_environment.joinPath(*root, QStringLiteral("openclaw")),
                                            QStringLiteral("extensions"));
    QStringList folders;
    QStringList keys;
    for (const QString& candidate : candidates) {
        // A candidate that is not an existing folder is skipped.
        if (!_files.isDirectory(candidate))
            continue;
        for (const DirectoryEntry& entry : _files.list(candidate)) {
            const QString key = _pathKey(entry.path);
            // Only folders are taken, and a folder whose _pathKey was already seen is listed once,
            // under its first spelling.
            if (entry.kind != DirectoryEntry::Kind::Directory || keys.contains(key))
                continue;
            keys << key;
            folders << entry.path;
        }
    }
    co_return folders;
}

QCoro::Task<OpenClawModelServiceImpl::ProviderUrls>
OpenClawModelServiceImpl::_readInstalledPluginProviderUrls() {
    ProviderUrls result;
    for (const QString& folder : co_await _loadExtensionDirectories()) {
        // The try is inside the loop so that one unreadable manifest does not hide the other
        // plugins.
        try {
            const std::optional<QByteArray> content =
                _files.read(_environment.joinPath(folder, QStringLiteral("openclaw.plugin.json")));
            if (!content)
                continue;
            const Json manifest = parseJsonOrDiscarded(content->toStdString());
            // Anything that does not parse to an object is ignored.
            if (manifest.is_object())
                _collectProviderMetadata(manifest, result);
        } catch (const std::exception&) {
            // A manifest that cannot be read offers nothing.
        }
    }
    co_return result;
}

QCoro::Task<QList<OpenClawProvider>> OpenClawModelServiceImpl::fetchAvailableProviders() {
    ProviderUrls result;
    // Configured addresses are merged first, so for the same provider they come before those from
    // plugins.
    mergeProviderUrls(result, _readConfiguredProviderUrls());
    // Awaited apart from the call: g++ 12 mishandles temporaries around a suspending co_await.
    const ProviderUrls installed = co_await _readInstalledPluginProviderUrls();
    mergeProviderUrls(result, installed);
    // QMap keeps its keys in code-unit order, upper case before lower case.
    QList<OpenClawProvider> providers;
    for (auto it = result.begin(); it != result.end(); ++it)
        providers << OpenClawProvider{it.key(), it.value()};
    co_return providers;
}
