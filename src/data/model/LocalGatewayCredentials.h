#pragma once

#include <QString>
#include <optional>

// What a client needs to authenticate with the local gateway, as OpenClaw's configuration holds it.
struct LocalGatewayCredentials {
    std::optional<QString> token;
    std::optional<QString> password;

    bool operator==(const LocalGatewayCredentials&) const = default;

    bool hasToken() const { return token && !token->trimmed().isEmpty(); }
    bool hasPassword() const { return password && !password->trimmed().isEmpty(); }
    bool hasAny() const { return hasToken() || hasPassword(); }
    // "password" only when there is a password and no token.
    QString authMode() const {
        return !hasToken() && hasPassword() ? QStringLiteral("password") : QStringLiteral("token");
    }
};
