#include "platform/DesktopUrlOpener.h"

#include <QDesktopServices>

bool DesktopUrlOpener::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

std::unique_ptr<UrlOpener> UrlOpener::createDefault() {
    return std::make_unique<DesktopUrlOpener>();
}
