#pragma once

#include <QString>

#include <optional>

// A change of the visible text of a reply that streams in: its first `kept` characters stay as they were and
// `tail` follows them. A reply grows by its new piece alone (kept is the length it had); a reply whose text
// was replaced keeps nothing. The first change of a reply keeps nothing either.
struct ChatReplyDelta {
    // The id of the assistant message the reply is shown as, the same for every change of one reply.
    QString messageId;
    // The run the reply belongs to, when the gateway named one.
    std::optional<QString> runId;
    qsizetype kept = 0;
    QString tail;

    bool operator==(const ChatReplyDelta&) const = default;
};
