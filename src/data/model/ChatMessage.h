#pragma once

#include "data/model/ToolCall.h"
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
    // A media reference (a path or an address) shown as its kind, named by its last segment.
    static ChatMessageContent forMedia(const QString& reference);
};

// A message as the repository reports it. Immutable once handed out.
struct ChatMessage {
    QString id;
    QString role;
    QList<ChatMessageContent> content;
    std::optional<qint64> timestamp;
    std::optional<QString> idempotencyKey;
    // The tools the assistant called in this message, in order, with what they gave back. Read from the history
    // and from live tool events; the JSON form of a message does not carry them.
    QList<ToolCall> toolCalls;

    bool operator==(const ChatMessage&) const = default;
    QString toString() const;
    Json toJson() const;
    // What the reader sees of its text parts, joined, with the media lines split off; none when that is empty.
    std::optional<QString> visibleText() const;
    // "role" must be text and "content" a list of objects; other keys may be absent; wrong types fail.
    static ChatMessage fromJson(const Json& json);
    // One entry of the gateway's "chat.history": nothing for roles other than user and assistant and for
    // entries with nothing to show. An assistant's media lines become media parts. An entry without an id
    // takes its "__openclaw" id, else one made from the clock and position (its index in the answer).
    // Lenient about the parts it reads; an entry that is not an object fails (std::runtime_error).
    // An assistant entry's tool-call blocks become its toolCalls (still running: their results are separate
    // entries, see chatMessagesOfHistory).
    static std::optional<ChatMessage> fromHistoryEntry(const Json& entry, qsizetype position);
};

// The messages of a "chat.history" answer's entries, oldest first; entries with nothing to show are left out.
// Each tool result entry completes the newest call with its id among the messages before it.
QList<ChatMessage> chatMessagesOfHistory(const Json& entries);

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

// Media kind of a reference by its extension: "image", "audio", "video" or "file".
QString mediaKindOf(const QString& reference);
// The last "/"-separated segment.
QString mediaFileNameOf(const QString& reference);

Q_DECLARE_METATYPE(ChatMessage)
