/*
 * Parses one question the agent asks, strictly through StrictJson, throwing std::runtime_error
 * when a required key is missing or has the wrong type. The id, the question text and an options
 * list are required; the header and the three answer flags are optional. Any malformed option
 * rejects the whole question.
 */
#include "data/model/GatewayQuestion.h"

#include "util/StrictJson.h"

#include <stdexcept>

template <> GatewayQuestion fromJson<GatewayQuestion>(const Json& json) {
    if (!json.is_object())
        throw std::runtime_error("a question is not an object");
    GatewayQuestion question;
    question.questionId = StrictJson::requiredText(json, "questionId");
    if (question.questionId.isEmpty())
        throw std::runtime_error("key \"questionId\" is empty");
    question.header = StrictJson::text(json, "header").value_or(QString());
    question.question = StrictJson::requiredText(json, "question");
    // The options list must exist but may be empty, and an empty list makes takesText() true.
    const Json* options = StrictJson::check(json, "options", StrictJson::Kind::List);
    if (!options)
        throw std::runtime_error("key \"options\" is missing");
    for (const Json& option : *options) {
        if (!option.is_object())
            throw std::runtime_error("an option of \"options\" is not an object");
        // An option without a label throws, and that discards the whole question, not just the
        // option.
        question.options << GatewayQuestionOption{StrictJson::requiredText(option, "label"),
                                                  StrictJson::text(option, "description")};
    }
    // Each missing flag defaults to false, which leaves the question as a single choice, with no
    // own answer and not secret.
    question.multiSelect = StrictJson::boolean(json, "multiSelect").value_or(false);
    question.isOther = StrictJson::boolean(json, "isOther").value_or(false);
    question.isSecret = StrictJson::boolean(json, "isSecret").value_or(false);
    return question;
}
