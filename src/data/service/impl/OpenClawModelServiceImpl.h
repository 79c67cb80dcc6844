#pragma once

#include "data/service/OpenClawConfigFile.h"
#include "data/service/OpenClawModelService.h"
#include "platform/ProcessRunner.h"

#include <QMap>
#include <QStringList>
#include <optional>

class FileSystem;
class OpenClawEnvironment;

// The model service over OpenClaw's configuration file, the same everywhere except where installed plugins
// are found, which the platform classes say.
class OpenClawModelServiceImpl : public OpenClawModelService {
public:
    // Provider id → its known base addresses, without duplicates, in the order found.
    using ProviderUrls = QMap<QString, QStringList>;

    OpenClawModelServiceImpl(QString configFilePath, OpenClawEnvironment& environment, FileSystem& files,
                             ProcessRunner& processes);

    QCoro::Task<QList<OpenClawModel>> loadModels() override;
    QCoro::Task<void> addModel(QString provider, QString modelId, QString name, QString baseUrl,
                               QString apiKey) override;
    QCoro::Task<void> deleteModel(OpenClawModel model) override;
    QCoro::Task<QList<OpenClawProvider>> fetchAvailableProviders() override;

    static void _collectProviderMetadata(const Json& manifest, ProviderUrls& result);

protected:
    // The folders of installed plugins: OpenClaw's own extensions, then those of the installed package.
    QCoro::Task<QStringList> _loadExtensionDirectories();
    // npm's global node_modules folder: the first line `npm root -g` answers; none when npm cannot say.
    QCoro::Task<std::optional<QString>> _readNpmGlobalRoot();
    // The command that asks npm for its global folder; none when there is no npm.
    virtual QCoro::Task<std::optional<ProcessCommand>> _npmRootCommand() = 0;
    // The form under which two spellings of one folder compare equal.
    virtual QString _pathKey(const QString& path) const = 0;

    OpenClawEnvironment& _environment;
    FileSystem& _files;
    ProcessRunner& _processes;

private:
    std::optional<OpenClawModel> _parseModel(const QString& provider, const Json& object) const;
    ProviderUrls _readConfiguredProviderUrls() const;
    QCoro::Task<ProviderUrls> _readInstalledPluginProviderUrls();

    OpenClawConfigFile _config;
};
