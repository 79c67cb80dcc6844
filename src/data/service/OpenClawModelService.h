#pragma once

#include "data/model/OpenClawModel.h"

#include <QCoroTask>
#include <QList>

// The language models in OpenClaw's configuration file, edited on disk without a running gateway.
class OpenClawModelService {
public:
    virtual ~OpenClawModelService() = default;

    // Providers in document order, models in their order.
    virtual QCoro::Task<QList<OpenClawModel>> loadModels() = 0;
    // Adds the model to the provider, or updates the one with that id; blank address and key leave what is
    // there.
    virtual QCoro::Task<void> addModel(QString provider, QString modelId, QString name, QString baseUrl,
                                       QString apiKey) = 0;
    virtual QCoro::Task<void> deleteModel(OpenClawModel model) = 0;
    // Providers from the configuration and from installed plugins' manifests, sorted by id.
    virtual QCoro::Task<QList<OpenClawProvider>> fetchAvailableProviders() = 0;
};
