#include "ui/view_model/ChatViewModel.h"

#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "util/MarkdownImageLinks.h"
#include "util/RemoteMediaUrl.h"
#include "util/UriScheme.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <array>

namespace {
// Places of another device's storage: a reference into them cannot be shown from here.
constexpr std::array kForeignStoragePrefixes{
    "content://", "file:///data/", "/data/",        "/storage/",
    "/mnt/",      "/var/mobile/",  "/private/var/", "/var/containers/",
};

// The last non-empty segment of a path with either kind of separator; the whole path when it has none.
QString lastPathSegment(const QString& path) {
    const QStringList segments =
        QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (auto it = segments.rbegin(); it != segments.rend(); ++it)
        if (!it->isEmpty())
            return *it;
    return path;
}

QVariant toVariant(const Json& value) {
    const Json wrapped = Json::array({value});
    return QJsonDocument::fromJson(QByteArray::fromStdString(wrapped.dump())).toVariant().toList().value(0);
}
} // namespace

ChatViewModel::ChatViewModel(GatewayRepository& gateway, ServerRepository& servers, QObject* parent)
    : QObject(parent), _gateway(gateway), _servers(servers) {
    connect(&_gateway, &GatewayRepository::changed, this, &ChatViewModel::changed);
    connect(&_gateway, &GatewayRepository::messageEvent, this, &ChatViewModel::messageEvent);
    connect(&_gateway, &GatewayRepository::sessionUpdateEvent, this, &ChatViewModel::sessionUpdateEvent);
    connect(&_gateway, &GatewayRepository::pendingRunEvent, this, &ChatViewModel::pendingRunEvent);
    connect(&_gateway, &GatewayRepository::voiceEvent, this, &ChatViewModel::voiceEvent);
}

bool ChatViewModel::isHistoryLoading() const {
    return _gateway.historyLoading();
}
bool ChatViewModel::connected() const {
    return _gateway.connected();
}
std::optional<QString> ChatViewModel::model() const {
    return _gateway.model();
}

QVariantList ChatViewModel::rawModels() const {
    QVariantList out;
    for (const Json& model : _gateway.models())
        out << toVariant(model);
    return out;
}

QStringList ChatViewModel::thinkingOptions() const {
    return _gateway.thinkingOptions();
}
std::optional<QString> ChatViewModel::thinkingDefault() const {
    return _gateway.thinkingLevel();
}
QString ChatViewModel::runId() const {
    return _gateway.runId();
}

QCoro::Task<void> ChatViewModel::sendChatMessage(QString text, QList<OutgoingAttachment> attachments) {
    return _gateway.sendChatMessage(std::move(text), std::move(attachments));
}

QCoro::Task<void> ChatViewModel::abortMessage() {
    return _gateway.abortMessage();
}
QCoro::Task<void> ChatViewModel::loadModels() {
    return _gateway.listModels();
}

QCoro::Task<void> ChatViewModel::setSessionConfig(std::optional<QString> model,
                                                  std::optional<QString> thinkingLevel) {
    return _gateway.setSessionConfig(std::move(model), std::move(thinkingLevel));
}

QCoro::Task<void> ChatViewModel::sendTalkSpeak(QString text) {
    return _gateway.sendTalkSpeak(std::move(text));
}

QString ChatViewModel::resolveMediaUrl(const QString& reference) const {
    const QString scheme = uriSchemeOf(reference);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return reference;
    if (const auto& server = _servers.selectedServer())
        return server->buildMediaUrl(reference);
    return reference;
}

std::optional<QString> ChatViewModel::_resolveImageSource(const QString& reference) const {
    const QString scheme = uriSchemeOf(reference);
    // A picture the agent names on the network is loaded by the app without a click: only from a public https
    // host. Any other address is shown as a file bubble, which the user may open.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return isAllowedRemoteMediaUrl(reference) ? std::optional(reference) : std::nullopt;
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
        return reference;
    if (reference.startsWith(QLatin1String("assets/")) || QFileInfo(reference).isFile())
        return reference;
    for (const char* prefix : kForeignStoragePrefixes)
        if (reference.startsWith(QLatin1String(prefix)))
            return std::nullopt;
    return resolveMediaUrl(reference);
}

QList<ChatDisplayMessage> ChatViewModel::_toUiMessages(const ChatMessage& message) const {
    ChatDisplayMessage base;
    base.id = message.id;
    base.authorId = message.role == QLatin1String("user") ? QStringLiteral("me") : message.role;
    base.createdAt = message.timestamp.value_or(QDateTime::currentMSecsSinceEpoch());

    QList<ChatDisplayMessage> out;
    QStringList texts;
    for (const ChatMessageContent& part : message.content)
        if (part.type == QLatin1String("text") && !part.text.value_or(QString()).isEmpty())
            texts << *part.text;
    if (!texts.isEmpty()) {
        ChatDisplayMessage text = base;
        // The text view would fetch a markdown picture's address by itself: it is offered as a link instead.
        text.text = markdownImagesAsLinks(texts.join(QLatin1Char('\n')));
        out << text;
    }

    for (const ChatMessageContent& part : message.content) {
        if (part.type == QLatin1String("text"))
            continue;
        QString reference = part.text.value_or(QString());
        // An image that came back from the history with its bytes inline and no path: shown from its data.
        if (reference.isEmpty() && part.type == QLatin1String("image") &&
            !part.base64.value_or(QString()).isEmpty())
            reference = QStringLiteral("data:%1;base64,%2")
                            .arg(part.mimeType.value_or(QString()).isEmpty() ? QStringLiteral("image/png")
                                                                             : *part.mimeType,
                                 *part.base64);
        if (reference.isEmpty())
            continue;
        ChatDisplayMessage media = base;
        media.id = message.id + QStringLiteral("#media") + QString::number(out.size());
        media.mimeType = part.mimeType.value_or(QString());
        if (part.type == QLatin1String("image")) {
            if (const auto source = _resolveImageSource(reference)) {
                media.kind = ChatDisplayMessage::Kind::Image;
                media.source = *source;
            } else {
                media.kind = ChatDisplayMessage::Kind::File;
                media.source = reference;
                media.fileName = part.fileName.value_or(QString());
                if (media.fileName.isEmpty())
                    media.fileName = lastPathSegment(reference);
            }
        } else if (part.type == QLatin1String("file") || part.type == QLatin1String("video") ||
                   part.type == QLatin1String("audio")) {
            media.kind = ChatDisplayMessage::Kind::File;
            media.source = reference;
            media.fileName = part.fileName.value_or(QString());
            if (media.fileName.isEmpty())
                media.fileName = QStringLiteral("file");
        } else {
            continue;
        }
        out << media;
    }

    if (out.isEmpty()) {
        ChatDisplayMessage placeholder = base;
        const QString firstType =
            message.content.isEmpty() ? QStringLiteral("text") : message.content.first().type;
        if (firstType == QLatin1String("toolCall"))
            placeholder.text = QStringLiteral("Tool Call");
        else if (firstType != QLatin1String("text"))
            placeholder.text = QStringLiteral("未知内容");
        out << placeholder;
    }
    return out;
}
