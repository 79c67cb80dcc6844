#include "ui/view_model/DocsSite.h"

#include <QUrlQuery>

namespace {
QString fromEnvironment() {
    const QString configured = qEnvironmentVariable(DocsSite::kBaseUrlVariable).trimmed();
    return configured.isEmpty() ? QString::fromLatin1(DocsSite::kBundledBaseUrl) : configured;
}

// Page paths are appended as text, so a base given without its final slash would glue the host to the path.
QString withFinalSlash(QString base) {
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}
} // namespace

DocsSite::DocsSite(QObject* parent) : DocsSite(fromEnvironment(), parent) {}

DocsSite::DocsSite(const QString& baseUrl, QObject* parent)
    : QObject(parent), _baseUrl(withFinalSlash(baseUrl)) {}

QUrl DocsSite::pageUrl(const QString& assetPath) const {
    static const QString prefix = QStringLiteral("assets/docs/");
    QString path = assetPath;
    if (const qsizetype at = path.indexOf(prefix); at >= 0)
        path.remove(at, prefix.size());
    QUrl url(_baseUrl + path);
    // A web server answers a folder with its index page; the bundled copy in the resources does not.
    if (url.scheme() == QLatin1String("qrc") && url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QStringLiteral("index.html"));
    return url;
}

QString DocsSite::webViewLocation(const QString& title, const QString& assetPath) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("title"), title);
    query.addQueryItem(QStringLiteral("assetPath"), assetPath);
    QUrl location(QStringLiteral("/webview"));
    location.setQuery(query);
    return location.toString(QUrl::FullyEncoded);
}
