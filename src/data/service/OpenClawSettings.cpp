#include "data/service/OpenClawSettings.h"

namespace {
// Addresses are joined with "/" and a path, so a trailing slash would double it.
QString address(const char* variable, const QString& fallback) {
    QString value = qEnvironmentVariable(variable).trimmed();
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value.isEmpty() ? fallback : value;
}
} // namespace

OpenClawSettings OpenClawSettings::fromEnvironment() {
    OpenClawSettings settings;
    settings.nodeMirror = address(kNodeMirrorVariable, settings.nodeMirror);
    settings.npmRegistry = address(kNpmRegistryVariable, settings.npmRegistry);
    bool ok = false;
    const int port = qEnvironmentVariable(kGatewayPortVariable).trimmed().toInt(&ok);
    if (ok && port > 0 && port < 65536)
        settings.gatewayPort = port;
    return settings;
}
