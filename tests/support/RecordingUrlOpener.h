#pragma once

#include "platform/UrlOpener.h"

#include <QList>

// An opener that keeps the URLs it is asked to open, in a list the test owns, and opens nothing.
class RecordingUrlOpener : public UrlOpener {
public:
    explicit RecordingUrlOpener(QList<QUrl>& opened) : _opened(opened) {}
    bool openUrl(const QUrl& url) override {
        _opened << url;
        return true;
    }

private:
    QList<QUrl>& _opened;
};
