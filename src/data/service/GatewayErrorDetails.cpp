/*
 * Reads what the program uses from a failed response's "details" object, and reduces a
 * missing-scope refusal to its scope and required scopes with blank entries trimmed away.
 */
#include "data/service/GatewayErrorDetails.h"

#include "util/LenientJson.h"

GatewayErrorDetails GatewayErrorDetails::fromJson(const nlohmann::ordered_json& details) {
    using namespace LenientJson;
    // Each field is read from the listed spellings of its key, with camel case listed before snake
    // case.
    return {.code = text(firstPresent(details, {"code"})),
            .requestId = text(firstPresent(details, {"requestId", "requestID", "request_id"})),
            .missingScope = text(firstPresent(details, {"missingScope", "missing_scope"})),
            .requiredScopes = textList(firstPresent(details, {"requiredScopes", "required_scopes"}))};
}

std::optional<GatewayMissingScopeErrorDetails> GatewayErrorDetails::missingScopeDetails() const {
    if (code != QLatin1String("MISSING_SCOPE"))
        return std::nullopt;
    const QString scope = missingScope.value_or(QString()).trimmed();
    QStringList required;
    for (const QString& s : requiredScopes)
        if (const QString trimmed = s.trimmed(); !trimmed.isEmpty())
            required << trimmed;
    // Scopes that are blank after trimming are dropped, so a missingScope of "  " or
    // requiredScopes of [" ", ""] makes the details count as absent.
    if (scope.isEmpty() || required.isEmpty())
        return std::nullopt;
    return GatewayMissingScopeErrorDetails{.missingScope = scope, .requiredScopes = required};
}
