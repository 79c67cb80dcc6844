#include "app/LocalOnlyNetworkAccessManagerFactory.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace {
// Every request for a network address fails at once, as one for an unknown protocol, before any connection.
class LocalOnlyNetworkAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override {
        const QString scheme = request.url().scheme();
        if (scheme == QLatin1String("file") || scheme == QLatin1String("qrc") ||
            scheme == QLatin1String("data"))
            return QNetworkAccessManager::createRequest(op, request, outgoingData);
        return QNetworkAccessManager::createRequest(op, QNetworkRequest(QUrl()), outgoingData);
    }
};
} // namespace

QNetworkAccessManager* LocalOnlyNetworkAccessManagerFactory::create(QObject* parent) {
    return new LocalOnlyNetworkAccessManager(parent);
}
