#pragma once

#include "platform/UrlOpener.h"

// Hands URLs to the desktop's own opener.
class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};
