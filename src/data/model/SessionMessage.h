#pragma once

#include "util/Json.h"

#include <QList>
#include <QString>

#include <optional>

struct SessionMessageAttachment {
    std::optional<QString> url, kind, label, mimeType;
    bool operator==(const SessionMessageAttachment&) const = default;
};

struct SessionMessageContent {
    std::optional<QString> type; // "text" or "attachment"
    std::optional<QString> text;
    std::optional<SessionMessageAttachment> attachment;
    bool operator==(const SessionMessageContent&) const = default;
};

// A message of a "session.message" event; wrongly typed keys fail the read (std::runtime_error).
struct SessionMessage {
    std::optional<QString> role;
    QList<SessionMessageContent> content;
    std::optional<double> timestamp;
    std::optional<QString> stopReason;
    std::optional<QString> id; // "__openclaw"."id"
    bool operator==(const SessionMessage&) const = default;

    static SessionMessage fromJson(const Json& message);
};
