/*
 * Reads the granted scope list from a hello's auth object and, when any names survive, makes them
 * a server's operator scopes; withGrantedScopesFromHello only applies what grantedScopesFromHello
 * returns.
 */
#include "data/service/GrantedScopes.h"

std::optional<QStringList> grantedScopesFromHello(const nlohmann::ordered_json& helloAuth) {
    if (!helloAuth.is_object())
        return std::nullopt;
    const auto scopes = helloAuth.find("scopes");
    if (scopes == helloAuth.end() || !scopes->is_array())
        return std::nullopt;
    QStringList granted;
    for (const auto& scope : *scopes) {
        if (!scope.is_string())
            continue;
        const QString name = QString::fromStdString(scope.get<std::string>()).trimmed();
        if (!name.isEmpty())
            granted << name;
    }
    // A list whose elements were all non-text or blank counts as no grant, so the server keeps the
    // scopes it had.
    if (granted.isEmpty())
        return std::nullopt;
    return granted;
}

ServerConfig withGrantedScopesFromHello(const ServerConfig& server, const nlohmann::ordered_json& helloAuth) {
    const std::optional<QStringList> granted = grantedScopesFromHello(helloAuth);
    if (!granted)
        return server;
    return server.copyWith({.operatorScopes = *granted});
}
