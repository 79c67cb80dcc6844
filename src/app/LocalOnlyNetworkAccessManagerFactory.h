#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QStringList>

// The UI engine's network access: none, and of the local files only those the program ships. Pictures inside
// markdown (or HTML in it) and any other address a reply, a gateway or a registry may slip into a text item
// would otherwise be fetched by the engine as they are; network pictures come only through the media gate
// (ChatImageProvider). Resources (qrc:) and data: URLs are read as they are; a file: URL only when the file
// lies inside one of the shipped folders (the QML module folders), links and ".." resolved first.
class LocalOnlyNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory {
public:
    // shippedFolders: folders whose files may be read; entries that are no local folder (qrc: import paths)
    // are left out.
    explicit LocalOnlyNetworkAccessManagerFactory(const QStringList& shippedFolders);

    // Called by the engine on its loader threads too: reads only what the constructor settled.
    QNetworkAccessManager* create(QObject* parent) override;

private:
    QStringList _shippedFolders; // canonical, each ending in "/"
};
