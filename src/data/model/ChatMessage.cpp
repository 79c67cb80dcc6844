#include "data/model/ChatMessage.h"

#include <stdexcept>

namespace {

[[noreturn]] void wrongType(const char* key) {
    throw std::runtime_error(std::string("message key \"") + key + "\" has the wrong type");
}

std::optional<QString> optionalText(const Json& o, const char* key) {
    const auto it = o.find(key);
    if (it == o.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        wrongType(key);
    return toQString(it->get<std::string>());
}

QString requiredText(const Json& o, const char* key) {
    const auto it = o.find(key);
    if (it == o.end() || !it->is_string())
        wrongType(key);
    return toQString(it->get<std::string>());
}

void putOptional(Json& o, const char* key, const std::optional<QString>& v) {
    if (v)
        o[key] = toStd(*v);
}

QString show(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }

} // namespace

ChatMessageContent ChatMessageContent::fromJson(const Json& json) {
    if (!json.is_object())
        throw std::runtime_error("message content is not an object");
    ChatMessageContent c;
    c.type = optionalText(json, "type").value_or(QStringLiteral("text"));
    c.text = optionalText(json, "text");
    c.mimeType = optionalText(json, "mimeType");
    c.fileName = optionalText(json, "fileName");
    c.base64 = optionalText(json, "base64");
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
    m.id = optionalText(json, "id").value_or(QString());
    m.role = requiredText(json, "role");
    const auto content = json.find("content");
    if (content == json.end() || !content->is_array())
        wrongType("content");
    for (const Json& part : *content)
        m.content << ChatMessageContent::fromJson(part);
    if (const auto ts = json.find("timestamp"); ts != json.end() && !ts->is_null()) {
        if (!ts->is_number())
            wrongType("timestamp");
        m.timestamp = ts->is_number_integer() ? ts->get<qint64>() : static_cast<qint64>(ts->get<double>());
    }
    m.idempotencyKey = optionalText(json, "idempotencyKey");
    return m;
}

Json ChatMessage::toJson() const {
    Json parts = Json::array();
    for (const auto& c : content)
        parts.push_back(c.toJson());
    Json o{{"id", toStd(id)}, {"role", toStd(role)}, {"content", parts}};
    if (timestamp)
        o["timestamp"] = *timestamp;
    putOptional(o, "idempotencyKey", idempotencyKey);
    return o;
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
