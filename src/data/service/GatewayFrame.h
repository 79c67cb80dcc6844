#pragma once

#include "util/Json.h"

#include <QByteArray>
#include <QString>
#include <optional>

// One incoming WebSocket message as a session reads it, before any state is involved: the answer to a
// request, the handshake's challenge, an event, or something to drop. Binary messages count as text only when
// they are strict UTF-8; anything that is not a JSON object, or whose "type" is neither "res" nor "event", is
// dropped.
struct GatewayFrame {
    enum class Kind { ignored, response, challenge, event };

    Kind kind = Kind::ignored;
    Json frame;                   // response: the whole object, for the request that waits on it
    QString id;                   // response: the id it answers; empty when not a string
    std::optional<QString> nonce; // challenge: present when "payload"."nonce" is a string
    std::optional<qint64> seq;    // event: the integer part of a numeric "seq"
    std::optional<QString> event; // event: the name (a non-text name in its JSON form); none when null
    Json payload;                 // event: the "payload" value, null when absent

    static GatewayFrame parse(const QByteArray& data);
};
