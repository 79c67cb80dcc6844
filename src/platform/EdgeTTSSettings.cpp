#include "platform/EdgeTTSSettings.h"

namespace {
QString overridden(const char* variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable).trimmed();
    return value.isEmpty() ? fallback : value;
}
} // namespace

EdgeTTSSettings EdgeTTSSettings::fromEnvironment() {
    EdgeTTSSettings settings;
    settings.baseUrl = overridden(kBaseUrlVariable, settings.baseUrl);
    // Paths are joined with "/", so a trailing slash would double it.
    while (settings.baseUrl.endsWith(QLatin1Char('/')))
        settings.baseUrl.chop(1);
    settings.clientToken = overridden(kClientTokenVariable, settings.clientToken);
    settings.browserVersion = overridden(kBrowserVersionVariable, settings.browserVersion);
    return settings;
}
