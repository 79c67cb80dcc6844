/*
 * Reads one question record from JSON and throws std::runtime_error at the first required part
 * that is missing, empty or of the wrong type, so a record is either whole or never made.
 */
#include "data/model/GatewayQuestionRecord.h"

#include "util/StrictJson.h"

#include <stdexcept>

namespace {
// Treats an empty text like an absent one, so "agentId": "" reads as none.
std::optional<QString> nonEmpty(const Json& object, const char* key) {
    const std::optional<QString> value = StrictJson::text(object, key);
    return value && !value->isEmpty() ? value : std::nullopt;
}
} // namespace

template <> GatewayQuestionRecord fromJson<GatewayQuestionRecord>(const Json& json) {
    if (!json.is_object())
        throw std::runtime_error("a question record is not an object");
    GatewayQuestionRecord record;
    record.id = StrictJson::requiredText(json, "id");
    if (record.id.isEmpty())
        throw std::runtime_error("key \"id\" is empty");
    const Json* questions = StrictJson::check(json, "questions", StrictJson::Kind::List);
    if (!questions || questions->empty())
        throw std::runtime_error("key \"questions\" holds no question");
    // Each question goes through its own reader, and one that throws fails the whole record, not
    // just that question.
    for (const Json& question : *questions)
        record.questions << fromJson<GatewayQuestion>(question);
    record.agentId = nonEmpty(json, "agentId");
    record.sessionKey = nonEmpty(json, "sessionKey");
    record.runId = nonEmpty(json, "runId");
    // An absent creation time reads as 0, while an absent expiry at the next steps throws.
    record.createdAtMs = StrictJson::integer(json, "createdAtMs").value_or(0);
    const std::optional<qint64> expires = StrictJson::integer(json, "expiresAtMs");
    if (!expires)
        throw std::runtime_error("key \"expiresAtMs\" is missing");
    record.expiresAtMs = *expires;
    record.status = StrictJson::requiredText(json, "status");
    return record;
}
