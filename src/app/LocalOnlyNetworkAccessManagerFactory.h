#pragma once

#include <QQmlNetworkAccessManagerFactory>

// The UI engine's network access: none. Pictures inside markdown (or HTML in it) and any other address a
// reply may slip into a text item would otherwise be fetched by the engine as they are; network pictures come
// only through the media gate (ChatImageProvider). Local files and resources are read without this.
class LocalOnlyNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override;
};
