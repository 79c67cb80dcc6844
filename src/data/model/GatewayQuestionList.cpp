/*
 * Reads a question-list answer: an object whose "questions" array is parsed entry by entry as
 * GatewayQuestionRecord, with the entries that fail recorded in skipped rather than failing the
 * whole list.
 */
#include "data/model/GatewayQuestionList.h"

#include "util/StrictJson.h"

#include <stdexcept>

template <> GatewayQuestionList fromJson<GatewayQuestionList>(const Json& json) {
    // A non-object answer, or one without a "questions" list, throws, whereas a bad single entry
    // does not.
    const Json* entries = json.is_object() ? StrictJson::check(json, "questions", StrictJson::Kind::List) : nullptr;
    if (!entries)
        throw std::runtime_error("the question list holds no \"questions\" list");
    GatewayQuestionList list;
    for (const Json& entry : *entries) {
        try {
            list.records << fromJson<GatewayQuestionRecord>(entry);
        } catch (const std::runtime_error& e) {
            list.skipped << QString::fromUtf8(e.what());
        }
    }
    return list;
}
