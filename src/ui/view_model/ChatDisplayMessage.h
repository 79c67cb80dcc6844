#pragma once

#include <QString>
#include <QVariantMap>

// One bubble of the chat list. Its identity is the id alone: the list finds messages by id, never by content.
struct ChatDisplayMessage {
    enum class Kind { Text, Image, File, Custom };

    QString id;
    // "me" for the user, otherwise the stored role ("assistant"), or "system" for the typing indicator.
    QString authorId;
    Kind kind = Kind::Text;
    // Text messages: the text, rendered as markdown.
    QString text;
    // Image and file messages: a URL, data URI, asset path or local path.
    QString source;
    // File messages: the name shown.
    QString fileName;
    QString mimeType;
    // Milliseconds since the Unix epoch.
    qint64 createdAt = 0;
    QString status = QStringLiteral("seen");
    // Custom messages: what to draw, e.g. {"type": "typing"}.
    QVariantMap metadata;

    bool operator==(const ChatDisplayMessage&) const = default;
};

// The name a delegate chooser switches on: "text", "image", "file" or "custom".
inline QString kindName(ChatDisplayMessage::Kind kind) {
    switch (kind) {
    case ChatDisplayMessage::Kind::Text:
        return QStringLiteral("text");
    case ChatDisplayMessage::Kind::Image:
        return QStringLiteral("image");
    case ChatDisplayMessage::Kind::File:
        return QStringLiteral("file");
    case ChatDisplayMessage::Kind::Custom:
        return QStringLiteral("custom");
    }
    return {};
}
