#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

// A gateway's refusal for want of a scope: the scope it missed and the scopes the method needs.
struct GatewayMissingScopeErrorDetails {
    QString missingScope;
    QStringList requiredScopes;

    bool operator==(const GatewayMissingScopeErrorDetails&) const = default;
};

// What the program uses of a failed response's "details" object. Gateways spell these keys in camel case or
// snake case and sometimes send numbers where text is meant, so every value is read leniently.
struct GatewayErrorDetails {
    std::optional<QString> code;
    std::optional<QString> requestId;
    std::optional<QString> missingScope;
    QStringList requiredScopes;

    // Anything other than an object reads as no details at all.
    static GatewayErrorDetails fromJson(const nlohmann::ordered_json& details);

    // Present only for a "MISSING_SCOPE" refusal that names both the missing scope and the required ones.
    std::optional<GatewayMissingScopeErrorDetails> missingScopeDetails() const;

    bool operator==(const GatewayErrorDetails&) const = default;
};
