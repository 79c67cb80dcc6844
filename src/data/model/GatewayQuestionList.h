#pragma once

#include "data/model/GatewayQuestionRecord.h"
#include "util/FromJson.h"

#include <QList>
#include <QStringList>

// The answer of "question.list": the question records the gateway holds, in its order. An entry that does not
// read as a record is left out, its fault kept in skipped, so one bad entry costs no other.
struct GatewayQuestionList {
    QList<GatewayQuestionRecord> records;
    QStringList skipped;

    bool operator==(const GatewayQuestionList&) const = default;
};

// An answer without a list under "questions" throws std::runtime_error.
template <> GatewayQuestionList fromJson<GatewayQuestionList>(const Json& json);
