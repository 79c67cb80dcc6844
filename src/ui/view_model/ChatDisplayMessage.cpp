/*
 * Turns one chat message from the gateway into the bubbles the chat list shows: one text bubble
 * holding all text parts joined, one custom bubble listing its tool calls with a summary, and one
 * bubble for each image, file, video or audio part, each with an id derived from the message's
 * own. resolveImageSource decides for each image reference whether the app may load the picture by
 * itself or must show a file bubble instead. A message that yields none of these still gets a
 * placeholder bubble, so no message vanishes from the list.
 */
#include "ui/view_model/ChatDisplayMessage.h"

#include "util/ArtifactReference.h"
#include "util/MarkdownImageLinks.h"
#include "util/RemoteMediaUrl.h"
#include "util/UriScheme.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

namespace {
// The last non-empty segment of a path with either kind of separator; the whole path when it has none.
QString lastPathSegment(const QString& path) {
    const QStringList segments =
        QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (auto it = segments.rbegin(); it != segments.rend(); ++it)
        if (!it->isEmpty())
            return *it;
    // Reached only when every segment is empty, as for "" or "//", and then the path comes back
    // unchanged.
    return path;
}

// The reference a non-text part points at; an image that came back from the history with its bytes inline and
// no path is shown from its data.
QString referenceOf(const ChatMessageContent& part) {
    const QString reference = part.text.value_or(QString());
    // A non-empty text wins even for an image; only an image with no reference but with inline
    // bytes becomes a data URL.
    if (!reference.isEmpty() || part.type != QLatin1String("image") ||
        part.base64.value_or(QString()).isEmpty())
        return reference;
    const QString mimeType = part.mimeType.value_or(QString());
    // Without a MIME type PNG is assumed, giving data:image/png;base64,… for example.
    return QStringLiteral("data:%1;base64,%2")
        .arg(mimeType.isEmpty() ? QStringLiteral("image/png") : mimeType, *part.base64);
}

// The bubble of one media part, or nothing for parts of other types.
std::optional<ChatDisplayMessage> mediaBubble(const ChatMessageContent& part, const QString& reference,
                                              ChatDisplayMessage media) {
    media.mimeType = part.mimeType.value_or(QString());
    media.kind = ChatDisplayMessage::Kind::File;
    media.source = reference;
    media.fileName = part.fileName.value_or(QString());
    // An image that resolves becomes an image bubble with no file name. One that does not stays a
    // file bubble, named after its reference's last segment unless a name came with it.
    if (part.type == QLatin1String("image")) {
        if (const auto source = resolveImageSource(reference)) {
            media.kind = ChatDisplayMessage::Kind::Image;
            media.source = *source;
            media.fileName.clear();
        } else if (media.fileName.isEmpty()) {
            media.fileName = lastPathSegment(reference);
        }
        return media;
    }
    if (part.type == QLatin1String("file") || part.type == QLatin1String("video") ||
        part.type == QLatin1String("audio")) {
        // Files, videos and audio always show as file bubbles, with a generic name when none came.
        if (media.fileName.isEmpty())
            media.fileName = QStringLiteral("file");
        return media;
    }
    // Any other type, such as a toolCall part, makes no bubble here.
    return std::nullopt;
}
} // namespace

ChatDisplayMessage ChatDisplayMessage::typingIndicator(const QString& id, qint64 createdAt) {
    ChatDisplayMessage typing;
    typing.id = id;
    typing.authorId = QStringLiteral("system");
    typing.kind = Kind::Custom;
    typing.createdAt = createdAt;
    typing.metadata = {{QStringLiteral("type"), QStringLiteral("typing")}};
    return typing;
}

bool ChatDisplayMessage::isTypingIndicator() const {
    // Recognised by the metadata that typingIndicator sets, so the two must keep the same key and
    // value.
    return kind == Kind::Custom &&
           metadata.value(QStringLiteral("type")).toString() == QLatin1String("typing");
}

QString toolCallsSummary(const QList<ToolCall>& calls) {
    static const QStringList commands{"exec", "bash", "shell", "process", "run_command"};
    static const QStringList reads{"read", "read_file", "view", "ls", "find", "grep"};
    static const QStringList edits{"write", "edit", "apply_patch", "multi_edit"};
    // Counted by kind, in the order the kinds first appear.
    QList<std::pair<QString, int>> counts;
    // Names are matched in lower case; e.g. bash, Read, bash, foo count as command 2, read 1,
    // other 1, in that order.
    for (const ToolCall& call : calls) {
        const QString name = call.name.toLower();
        const QString kind = commands.contains(name) ? QStringLiteral("command")
                             : reads.contains(name)  ? QStringLiteral("read")
                             : edits.contains(name)  ? QStringLiteral("edit")
                                                     : QStringLiteral("other");
        const auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == kind; });
        if (it == counts.end())
            counts.append({kind, 1});
        else
            ++it->second;
    }
    QStringList parts;
    for (const auto& [kind, n] : std::as_const(counts)) {
        // QT_TRANSLATE_NOOP only marks the texts for extraction; translate on the next line looks
        // them up at run time.
        const char* text = kind == QLatin1String("command") ? QT_TRANSLATE_NOOP("ChatDisplayMessage", "%1 条命令")
                           : kind == QLatin1String("read")  ? QT_TRANSLATE_NOOP("ChatDisplayMessage", "%1 次读取")
                           : kind == QLatin1String("edit")  ? QT_TRANSLATE_NOOP("ChatDisplayMessage", "%1 次编辑")
                                                            : QT_TRANSLATE_NOOP("ChatDisplayMessage", "%1 次工具调用");
        parts << QCoreApplication::translate("ChatDisplayMessage", text).arg(n);
    }
    return parts.join(QStringLiteral(" · "));
}

QString kindName(ChatDisplayMessage::Kind kind) {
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

std::optional<QString> resolveImageSource(const QString& reference) {
    const QString scheme = uriSchemeOf(reference);
    // A picture the agent names on the network is loaded by the app without a click: only from a public https
    // host. Any other address is shown as a file bubble, which the user may open.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return isAllowedRemoteMediaUrl(reference) ? std::optional(reference) : std::nullopt;
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
        return reference;
    // A relative assets/ path, or a file that exists on this disk, is shown as it is.
    if (reference.startsWith(QLatin1String("assets/")) || QFileInfo(reference).isFile())
        return reference;
    // A reference that artifactIdOf recognises is passed on unchanged.
    if (!artifactIdOf(reference).isEmpty())
        return reference;
    // Another device's storage, or a path on the gateway's host, which serves it only to its shared secret: a
    // file bubble names it instead.
    return std::nullopt;
}

QList<ChatDisplayMessage> toUiMessages(const ChatMessage& message, qint64 now) {
    ChatDisplayMessage base;
    base.id = message.id;
    // The user's messages are authored by "me"; every other role stands as its own author id.
    base.authorId = message.role == QLatin1String("user") ? QStringLiteral("me") : message.role;
    // A message without a timestamp takes the caller's now.
    base.createdAt = message.timestamp.value_or(now);

    QList<ChatDisplayMessage> out;
    QStringList texts;
    for (const ChatMessageContent& part : message.content)
        if (part.type == QLatin1String("text") && !part.text.value_or(QString()).isEmpty())
            texts << *part.text;
    if (!texts.isEmpty()) {
        ChatDisplayMessage text = base;
        // The text view would fetch a markdown picture's address by itself: it is offered as a link instead.
        text.text = markdownImagesAsLinks(texts.size() == 1 ? texts.first() : texts.join(QLatin1Char('\n')));
        out << text;
    }

    if (!message.toolCalls.isEmpty()) {
        ChatDisplayMessage tools = base;
        // Suffixes keep the bubble ids of one message distinct: "#tools" for the tool list,
        // "#media" plus a number for each media part.
        tools.id = message.id + QStringLiteral("#tools");
        tools.kind = ChatDisplayMessage::Kind::Custom;
        QVariantList calls;
        for (const ToolCall& call : message.toolCalls)
            calls << QVariantMap{{QStringLiteral("id"), call.id},
                                 {QStringLiteral("name"), call.name},
                                 {QStringLiteral("detail"), call.detail},
                                 {QStringLiteral("status"), call.statusName()},
                                 {QStringLiteral("output"), call.output}};
        tools.metadata = {{QStringLiteral("type"), QStringLiteral("tools")},
                          {QStringLiteral("calls"), calls},
                          {QStringLiteral("summary"), toolCallsSummary(message.toolCalls)}};
        out << tools;
    }

    for (const ChatMessageContent& part : message.content) {
        if (part.type == QLatin1String("text"))
            continue;
        const QString reference = referenceOf(part);
        if (reference.isEmpty())
            continue;
        ChatDisplayMessage media = base;
        // The number is the count of bubbles so far: after a text and a tools bubble, the first
        // media part gets "#media2". Skipped parts add no bubble, so they leave no gap.
        media.id = message.id + QStringLiteral("#media") + QString::number(out.size());
        if (std::optional<ChatDisplayMessage> bubble =
                mediaBubble(part, reference, std::move(media)))
            out << std::move(*bubble);
    }

    if (out.isEmpty()) {
        ChatDisplayMessage placeholder = base;
        const QString firstType =
            message.content.isEmpty() ? QStringLiteral("text") : message.content.first().type;
        // A message holding only a tool call shows "Tool Call"; one with only empty text gets an
        // empty text bubble; any other unknown part gets a generic label.
        if (firstType == QLatin1String("toolCall"))
            placeholder.text = QStringLiteral("Tool Call");
        else if (firstType != QLatin1String("text"))
            placeholder.text = QCoreApplication::translate("ChatDisplayMessage", "未知内容");
        out << placeholder;
    }
    return out;
}
