#pragma once

#include "data/model/ChatMessage.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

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
    // Custom messages: what to draw, e.g. {"type": "typing"}, or {"type": "tools", "calls": [{id, name, detail,
    // status, output}], "summary": text} for the tool calls of a message.
    QVariantMap metadata;

    bool operator==(const ChatDisplayMessage&) const = default;

    // The typing indicator: a custom bubble of the author "system" with the metadata {"type": "typing"}.
    static ChatDisplayMessage typingIndicator(const QString& id, qint64 createdAt);
    bool isTypingIndicator() const;
};

// The tool calls counted by kind, e.g. "3 条命令 · 2 次读取".
QString toolCallsSummary(const QList<ToolCall>& calls);

// The name a delegate chooser switches on: "text", "image", "file" or "custom".
QString kindName(ChatDisplayMessage::Kind kind);

// Where an image part can be shown from: web addresses only on public https hosts, data and blob URIs,
// bundled assets, existing local files and the gateway's artifacts as they are. Nothing when the part must be
// shown as a file: another device's storage, or a path on the gateway's host (the gateway serves those only to
// its shared secret, which never leaves the connection).
std::optional<QString> resolveImageSource(const QString& reference);

// The bubbles of one stored message: its joined text first, then one bubble per media part with the id
// "<id>#media<n>", n counting the bubbles made before it; a placeholder when nothing else is shown. A message
// without a time is shown at now.
QList<ChatDisplayMessage> toUiMessages(const ChatMessage& message, qint64 now);
