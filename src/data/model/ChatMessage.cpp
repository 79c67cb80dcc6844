/*
 * Converts chat messages between JSON and C++ values in two ways. fromJson and toJson round-trip
 * the app's own stored shape through StrictJson and throw on a non-object or missing required key.
 * fromHistoryEntry and chatMessagesOfHistory read the gateway's history through LenientJson: they
 * accept several spellings of content, split media references out of assistant text and attach
 * tool results to earlier messages' tool calls. mediaKindOf and mediaFileNameOf classify a media
 * reference by its extension and its last path segment.
 */
#include "data/model/ChatMessage.h"

#include "util/ArtifactReference.h"
#include "util/LenientJson.h"
#include "util/SplitMediaFromOutput.h"
#include "util/StrictJson.h"

#include <QDateTime>

#include <algorithm>
#include <stdexcept>

namespace {

using StrictJson::requiredText;

// An absent value leaves the key out, so fromJson reads it back as absent.
void putOptional(Json& o, const char* key, const std::optional<QString>& v) {
    if (v)
        o[key] = toStd(*v);
}

// Absent values print as null, so an absent value and an empty string look different in toString
// output.
QString show(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }


// One content item of a history entry; nothing for kinds the chat does not show.
std::optional<ChatMessageContent> parseContentItem(const Json& item) {
    if (!item.is_object())
        return std::nullopt;
    // An item without a type counts as text.
    const QString type = LenientJson::stringAt(item, "type").value_or(QStringLiteral("text"));
    if (type == QLatin1String("text") || type == QLatin1String("input_text") ||
        type == QLatin1String("output_text")) {
        ChatMessageContent c;
        // "text" wins when present; otherwise "content" holds the text.
        c.text = item.contains("text") ? LenientJson::stringAt(item, "text") : LenientJson::stringAt(item, "content");
        return c;
    }
    if (type == QLatin1String("image")) {
        const std::optional<QString> data =
            item.contains("content") ? LenientJson::stringAt(item, "content") : LenientJson::stringAt(item, "base64");
        // Without inline data, an artifact id makes an image item that references the artifact.
        // Otherwise the item keeps its default type and carries only the url as text.
        if (!data) {
            ChatMessageContent c;
            if (const auto artifact = LenientJson::stringAt(item, "artifactId"); artifact && !artifact->isEmpty()) {
                c.type = QStringLiteral("image");
                c.text = artifactReference(*artifact);
                c.mimeType = LenientJson::stringAt(item, "mimeType");
                c.fileName = LenientJson::stringAt(item, "alt");
                return c;
            }
            c.text = LenientJson::stringAt(item, "url");
            return c;
        }
        ChatMessageContent c;
        c.type = QStringLiteral("image");
        c.mimeType = LenientJson::stringAt(item, "mimeType");
        c.fileName = LenientJson::stringAt(item, "fileName");
        // Blank data leaves base64 unset, but the item still counts as an image.
        if (!data->trimmed().isEmpty())
            c.base64 = *data;
        return c;
    }
    return std::nullopt;
}

// MediaPath wins when non-blank; otherwise the first non-blank string in MediaPaths, trimmed, e.g.
// ["  ", " a.png"] gives "a.png".
std::optional<QString> gatewayMediaPath(const Json& entry) {
    if (const auto path = LenientJson::stringAt(entry, "MediaPath"); path && !path->trimmed().isEmpty())
        return path->trimmed();
    const Json& paths = LenientJson::member(entry, "MediaPaths");
    if (paths.is_array())
        for (const Json& p : paths)
            if (p.is_string() && !toQString(p.get<std::string>()).trimmed().isEmpty())
                return toQString(p.get<std::string>()).trimmed();
    return std::nullopt;
}

QList<ChatMessageContent> parseEntryContents(const Json& entry, const QString& role) {
    QList<ChatMessageContent> out;
    const Json& content = LenientJson::member(entry, "content");
    if (content.is_array()) {
        for (const Json& item : content) {
            const auto parsed = parseContentItem(item);
            if (!parsed)
                continue;
            // User items are kept as parsed; only assistant text is searched for media references.
            if (role != QLatin1String("assistant")) {
                out << *parsed;
                continue;
            }
            // Leftover text becomes a text item, followed by one media item per reference. With no
            // text left and no references, the item is kept whole; an inline image, whose text is
            // unset, takes this path.
            const SplitMediaResult split = splitMediaFromOutput(parsed->text.value_or(QString()));
            if (!split.text.isEmpty()) {
                ChatMessageContent kept = *parsed;
                kept.text = split.text;
                out << kept;
            } else if (split.mediaUrls.isEmpty()) {
                out << *parsed;
            }
            for (const QString& url : split.mediaUrls)
                out << ChatMessageContent::forMedia(url);
        }
        return out;
    }
    // Plain string content: an image MediaType adds an image item ahead of the text, pointing at
    // the gateway media path or, failing that, the text itself.
    if (content.is_string() && !content.get<std::string>().empty()) {
        const QString text = toQString(content.get<std::string>());
        ChatMessageContent textPart;
        textPart.text = text;
        if (LenientJson::stringAt(entry, "MediaType").value_or(QString()).startsWith(QLatin1String("image"))) {
            ChatMessageContent image;
            image.type = QStringLiteral("image");
            image.text = gatewayMediaPath(entry).value_or(text);
            out << image;
        }
        out << textPart;
        return out;
    }
    // Last fallback: a top-level "text" field.
    if (const auto text = LenientJson::stringAt(entry, "text"); text && !text->isEmpty()) {
        ChatMessageContent c;
        c.text = *text;
        out << c;
    }
    return out;
}

} // namespace

ChatMessageContent ChatMessageContent::fromJson(const Json& json) {
    if (!json.is_object())
        throw std::runtime_error("message content is not an object");
    ChatMessageContent c;
    // Type defaults to "text"; every other field stays absent when missing.
    c.type = StrictJson::text(json, "type").value_or(QStringLiteral("text"));
    c.text = StrictJson::text(json, "text");
    c.mimeType = StrictJson::text(json, "mimeType");
    c.fileName = StrictJson::text(json, "fileName");
    c.base64 = StrictJson::text(json, "base64");
    return c;
}

Json ChatMessageContent::toJson() const {
    Json o{{"type", toStd(type)}};
    putOptional(o, "text", text);
    putOptional(o, "mimeType", mimeType);
    putOptional(o, "fileName", fileName);
    putOptional(o, "base64", base64);
    return o;
}

QString ChatMessageContent::toString() const {
    return QStringLiteral("ChatMessageContent(type: %1, text: %2, mimeType: %3, fileName: %4, base64: %5)")
        .arg(type, show(text), show(mimeType), show(fileName), show(base64));
}

ChatMessage ChatMessage::fromJson(const Json& json) {
    if (!json.is_object())
        throw std::runtime_error("message is not an object");
    ChatMessage m;
    m.id = StrictJson::text(json, "id").value_or(QString());
    m.role = requiredText(json, "role");
    const Json* content = StrictJson::check(json, "content", StrictJson::Kind::List);
    if (!content)
        throw std::runtime_error("message key \"content\" is missing");
    for (const Json& part : *content)
        m.content << ChatMessageContent::fromJson(part);
    if (const Json* ts = StrictJson::check(json, "timestamp", StrictJson::Kind::Number))
        m.timestamp = ts->is_number_integer() ? ts->get<qint64>() : static_cast<qint64>(ts->get<double>());
    m.idempotencyKey = StrictJson::text(json, "idempotencyKey");
    return m;
}

Json ChatMessage::toJson() const {
    Json parts = Json::array();
    for (const auto& c : content)
        parts.push_back(c.toJson());
    // The id is written even when empty, and fromJson reads a missing id back as empty.
    Json o{{"id", toStd(id)}, {"role", toStd(role)}, {"content", parts}};
    if (timestamp)
        o["timestamp"] = *timestamp;
    putOptional(o, "idempotencyKey", idempotencyKey);
    return o;
}

// Joins the non-empty text parts with a blank line, strips media references and gives nothing when
// no visible text is left.
std::optional<QString> ChatMessage::visibleText() const {
    QStringList texts;
    for (const ChatMessageContent& c : content)
        if (c.type == QLatin1String("text") && c.text && !c.text->isEmpty())
            texts << *c.text;
    if (texts.isEmpty())
        return std::nullopt;
    const QString visible = splitMediaFromOutput(texts.join(QStringLiteral("\n\n"))).text;
    return visible.isEmpty() ? std::nullopt : std::optional(visible);
}

QString ChatMessage::toString() const {
    QStringList parts;
    for (const auto& c : content)
        parts << c.toString();
    return QStringLiteral("ChatMessage(id: %1, role: %2, content: [%3], timestamp: %4, idempotencyKey: %5)")
        .arg(id, role, parts.join(QStringLiteral(", ")),
             timestamp ? QString::number(*timestamp) : QStringLiteral("null"), show(idempotencyKey));
}

OutgoingAttachment OutgoingAttachment::fromJson(const Json& json) {
    if (!json.is_object())
        throw std::runtime_error("attachment is not an object");
    // All four fields are required; a missing one makes requiredText reject the attachment.
    return {requiredText(json, "type"), requiredText(json, "mimeType"), requiredText(json, "fileName"),
            requiredText(json, "base64")};
}

Json OutgoingAttachment::toJson() const {
    return Json{{"type", toStd(type)}, {"mimeType", toStd(mimeType)}, {"fileName", toStd(fileName)},
                {"base64", toStd(base64)}};
}

QString OutgoingAttachment::toString() const {
    return QStringLiteral("OutgoingAttachment(type: %1, mimeType: %2, fileName: %3, base64: %4)")
        .arg(type, mimeType, fileName, base64);
}

// The kind comes from the reference's extension and the file name from its last path segment.
ChatMessageContent ChatMessageContent::forMedia(const QString& reference) {
    ChatMessageContent c;
    c.type = mediaKindOf(reference);
    c.text = reference;
    c.fileName = mediaFileNameOf(reference);
    return c;
}

std::optional<ChatMessage> ChatMessage::fromHistoryEntry(const Json& entry, qsizetype position) {
    if (!entry.is_object())
        throw std::runtime_error("history entry is not an object");
    // A missing role counts as user; other roles, such as system or tool, produce no message.
    const QString role = LenientJson::stringAt(entry, "role").value_or(QStringLiteral("user"));
    if (role != QLatin1String("user") && role != QLatin1String("assistant"))
        return std::nullopt;
    QList<ChatMessageContent> contents = parseEntryContents(entry, role);
    QList<ToolCall> toolCalls;
    // Tool calls are read only from an assistant's array content.
    if (const Json& blocks = LenientJson::member(entry, "content"); role == QLatin1String("assistant") && blocks.is_array())
        for (const Json& block : blocks)
            if (std::optional<ToolCall> call = toolCallOfHistoryBlock(block))
                toolCalls << std::move(*call);
    // An entry with nothing to show and no tool calls is dropped.
    if (contents.isEmpty() && toolCalls.isEmpty())
        return std::nullopt;
    QString id = LenientJson::stringAt(entry, "id").value_or(QString());
    // Fallback ids: first __openclaw.id in text form, then a synthesised one. For example, 5 ms
    // and position 3 give msg_5003, so entries read in the same millisecond still get distinct
    // ids.
    if (id.isEmpty()) {
        const Json& metaId = LenientJson::member(LenientJson::member(entry, "__openclaw"), "id");
        if (!metaId.is_null())
            id = LenientJson::textForm(metaId);
    }
    if (id.isEmpty())
        id = QStringLiteral("msg_%1").arg(QDateTime::currentMSecsSinceEpoch() * 1000 + position);
    const Json& ts = LenientJson::member(entry, "timestamp");
    // Only integer timestamps are taken here, unlike fromJson, which also accepts fractional ones.
    return ChatMessage{id, role, std::move(contents),
                       ts.is_number_integer() ? std::optional(ts.get<qint64>()) : std::nullopt,
                       LenientJson::stringAt(entry, "idempotencyKey"), std::move(toolCalls)};
}

QList<ChatMessage> chatMessagesOfHistory(const Json& entries) {
    QList<ChatMessage> messages;
    if (!entries.is_array())
        return messages;
    for (const Json& entry : entries) {
        // Searches the newest messages first for a tool call this entry answers; any_of stops at
        // the first match, and an answered entry never becomes a message of its own.
        const bool answered = std::any_of(messages.rbegin(), messages.rend(), [&](ChatMessage& m) {
            return applyToolResultEntry(m.toolCalls, entry);
        });
        if (answered)
            continue;
        // The position passed in is the number of messages kept so far, not the entry's index in
        // the array.
        if (std::optional<ChatMessage> message = ChatMessage::fromHistoryEntry(entry, messages.size()))
            messages << std::move(*message);
    }
    return messages;
}

QString mediaKindOf(const QString& reference) {
    // The extension starts at the last dot and is compared case-insensitively, so "PIC.JPG" is an
    // image; a reference without a dot is a file.
    const int dot = reference.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QStringLiteral("file");
    const QString ext = reference.mid(dot).toLower();
    static const QStringList images{".png", ".jpg", ".jpeg", ".webp", ".gif", ".heic", ".heif"};
    static const QStringList audio{".mp3", ".wav", ".ogg", ".opus", ".m4a"};
    static const QStringList video{".mp4", ".mov", ".webm"};
    if (images.contains(ext))
        return QStringLiteral("image");
    if (audio.contains(ext))
        return QStringLiteral("audio");
    if (video.contains(ext))
        return QStringLiteral("video");
    return QStringLiteral("file");
}

QString mediaFileNameOf(const QString& reference) {
    // The text after the last slash, or the whole reference when it has none.
    return reference.section(QLatin1Char('/'), -1);
}
