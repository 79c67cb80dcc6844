#pragma once

#include "data/model/OpenClawModel.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <optional>

class OpenClawModelService;

// The models of OpenClaw's local configuration file for the model list and its add-model dialog, edited on
// disk through the model service without the gateway. Operations start from QML and report through signals; a
// failure carries its text form.
class ModelListViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The text form of the last failed load; empty when it succeeded.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    // One map per model, in file order: displayName, providerLabel, capabilityLabel, provider, id.
    Q_PROPERTY(QVariantList modelCards READ modelCards NOTIFY changed)
    Q_PROPERTY(QString configPath READ configPath CONSTANT)

public:
    static constexpr const char* kCustomProvider = "__custom__";

    ModelListViewModel(OpenClawModelService& service, QString configPath, QObject* parent = nullptr);

    bool loading() const { return _loading; }
    QString errorText() const { return _error.value_or(QString()); }
    const QList<OpenClawModel>& models() const { return _models; }
    QVariantList modelCards() const;
    QString configPath() const { return _configPath; }

    QCoro::Task<void> loadAsync();

    Q_INVOKABLE void load();
    // Deletes the model at index of the list, then reloads.
    Q_INVOKABLE void deleteModel(int index);
    // Adds or updates the provider's model, its id also its name, then reloads.
    Q_INVOKABLE void addModel(const QString& provider, const QString& modelId, const QString& baseUrl,
                              const QString& apiKey);
    // The providers the dialog offers, through providersLoaded: preselected (when not blank) stands at the
    // top with no addresses when the configuration and the plugins know no provider of that id.
    Q_INVOKABLE void fetchProviders(const QString& preselected);

    // How the dialog names a provider: the known vendors by their Chinese names, others as they are.
    Q_INVOKABLE static QString providerDisplayName(const QString& id);
    // Maps of id, name and baseUrls for the dialog's selector.
    static QVariantList providerChoices(QList<OpenClawProvider> providers, const QString& preselected);

signals:
    void changed();
    void deleted(bool ok, const QString& error);
    void saved(bool ok, const QString& error);
    void providersLoaded(const QVariantList& providers);

private:
    OpenClawModelService& _service;
    QString _configPath;
    bool _loading = false;
    std::optional<QString> _error;
    QList<OpenClawModel> _models;
};
