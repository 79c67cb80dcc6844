#pragma once

#include <QUrl>
#include <memory>

// The system's opener for URLs: a browser for web pages, the viewer registered for a local file's type.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // False when the system reports that it could not open the URL.
    virtual bool openUrl(const QUrl& url) = 0;

    static std::unique_ptr<UrlOpener> createDefault();
};
