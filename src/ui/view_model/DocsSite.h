#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// The product's documentation site. By default it is the copy bundled in the application's resources, so help
// pages open offline; KELVARDESK_DOCS_BASE_URL points it at a hosted copy instead.
class DocsSite : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString baseUrl READ baseUrl CONSTANT)

public:
    static constexpr const char* kBundledBaseUrl = "qrc:/assets/docs/";
    static constexpr const char* kBaseUrlVariable = "KELVARDESK_DOCS_BASE_URL";

    // The base address from the environment, else the bundled copy.
    explicit DocsSite(QObject* parent = nullptr);
    explicit DocsSite(const QString& baseUrl, QObject* parent = nullptr);

    QString baseUrl() const { return _baseUrl; }

    // The base address followed by the asset path without its first "assets/docs/"
    // ("assets/docs/docs/faq.html" becomes "<base>docs/faq.html"); an empty path gives the base address,
    // which in the bundled copy is its index page.
    Q_INVOKABLE QUrl pageUrl(const QString& assetPath) const;

    // The location that shows a document in the web page screen: "/webview?title=…&assetPath=…".
    Q_INVOKABLE static QString webViewLocation(const QString& title, const QString& assetPath);

private:
    QString _baseUrl;
};
