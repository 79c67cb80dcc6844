#pragma once

#include "util/FromJson.h"

#include <QList>
#include <QString>
#include <optional>

// One choice offered for a question: the label is also the answer sent when it is chosen.
struct GatewayQuestionOption {
    QString label;
    std::optional<QString> description;

    bool operator==(const GatewayQuestionOption&) const = default;
};

// One question the agent asks the user, as a question record carries it: its key among the answers, a short
// header, the question, the choices, and how it may be answered.
struct GatewayQuestion {
    QString questionId;
    QString header;
    QString question;
    QList<GatewayQuestionOption> options;
    // Several options may be chosen at once.
    bool multiSelect = false;
    // The gateway takes an answer of the user's own words beside the options.
    bool isOther = false;
    // The answer is a secret: typed into a masked field, never shown nor kept.
    bool isSecret = false;

    bool operator==(const GatewayQuestion&) const = default;

    // The answer is typed rather than only chosen: an own answer is allowed, or there is nothing to choose.
    bool takesText() const { return isOther || isSecret || options.isEmpty(); }
};

// Strict: the id, the question and the options must be there with their types; otherwise std::runtime_error
// names the key.
template <> GatewayQuestion fromJson<GatewayQuestion>(const Json& json);
