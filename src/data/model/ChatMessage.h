#pragma once

#include "util/Json.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// One part of a message: text, or a media reference, or an attachment echo.
struct ChatMessageContent {
    QString type = QStringLiteral("text");
    std::optional<QString> text;
    std::optional<QString> mimeType;
    std::optional<QString> fileName;
    std::optional<QString> base64;

    bool operator==(const ChatMessageContent&) const = default;
    QString toString() const;
    Json toJson() const;
    // Strict: a listed key present with another JSON type fails (std::runtime_error).
    static ChatMessageContent fromJson(const Json& json);
};

// A message as the repository reports it. Immutable once handed out.
struct ChatMessage {
    QString id;
    QString role;
    QList<ChatMessageContent> content;
    std::optional<qint64> timestamp;
    std::optional<QString> idempotencyKey;

    bool operator==(const ChatMessage&) const = default;
    QString toString() const;
    Json toJson() const;
    // "role" must be text and "content" a list of objects; other keys may be absent; wrong types fail.
    static ChatMessage fromJson(const Json& json);
};

// What the user attaches to a message; sent in "chat.send" as {type, content, mimeType, fileName}.
struct OutgoingAttachment {
    QString type;
    QString mimeType;
    QString fileName;
    QString base64;

    bool operator==(const OutgoingAttachment&) const = default;
    QString toString() const;
    Json toJson() const;
    static OutgoingAttachment fromJson(const Json& json);
};

Q_DECLARE_METATYPE(ChatMessage)
