#include "app/LocalOnlyNetworkAccessManagerFactory.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <algorithm>

namespace {

// Whether the file at url exists inside one of folders (canonical, ending in "/") once links are followed.
bool isShippedFile(const QUrl& url, const QStringList& folders) {
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    return !path.isEmpty() && std::any_of(folders.begin(), folders.end(),
                                          [&](const QString& folder) { return path.startsWith(folder); });
}

// Every request for a network address, or for a local file the program did not ship, fails at once, as one
// for an unknown protocol, before any connection or read.
class LocalOnlyNetworkAccessManager : public QNetworkAccessManager {
public:
    LocalOnlyNetworkAccessManager(QStringList shippedFolders, QObject* parent)
        : QNetworkAccessManager(parent), _shippedFolders(std::move(shippedFolders)) {}

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override {
        const QString scheme = request.url().scheme();
        const bool allowed =
            scheme == QLatin1String("qrc") || scheme == QLatin1String("data") ||
            (scheme == QLatin1String("file") && isShippedFile(request.url(), _shippedFolders));
        return QNetworkAccessManager::createRequest(op, allowed ? request : QNetworkRequest(QUrl()),
                                                    outgoingData);
    }

private:
    const QStringList _shippedFolders;
};

} // namespace

LocalOnlyNetworkAccessManagerFactory::LocalOnlyNetworkAccessManagerFactory(
    const QStringList& shippedFolders) {
    for (const QString& folder : shippedFolders) {
        const QFileInfo info(folder);
        if (folder.startsWith(u':') || !info.isAbsolute() || !info.isDir())
            continue;
        const QString canonical = info.canonicalFilePath();
        _shippedFolders << (canonical.endsWith(u'/') ? canonical : canonical + u'/');
    }
}

QNetworkAccessManager* LocalOnlyNetworkAccessManagerFactory::create(QObject* parent) {
    return new LocalOnlyNetworkAccessManager(_shippedFolders, parent);
}
