/*
 * Sits between the gateway repository and the chat list. The constructor wires the repository's
 * signals to handlers that either queue a message or reply delta for the next frame, replace the
 * whole list, or put an older page on top. Queued entries wait in _pending, indexed by id in
 * _pendingIndex, until the single-shot _frame timer fires flushPending, which turns each into
 * display rows and inserts or updates them. A streamed reply's growing text lives in _replies and
 * becomes a message only when a frame draws it. The screen actions start coroutines that keep a
 * QPointer to this object and check it after each await before touching members.
 */
#include "ui/view_model/ChatViewModel.h"

#include "data/model/GatewayUploadLimits.h"
#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "data/service/GatewayErrors.h"
#include "platform/SpeechSynthesis.h"
#include "ui/view_model/ChatImageProvider.h"
#include "ui/view_model/Notices.h"
#include "util/ArtifactReference.h"
#include "util/StringUtil.h"
#include "util/UriScheme.h"

#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QPointer>
#include <QUuid>
#include <QCoreApplication>

Q_LOGGING_CATEGORY(lcChatScreen, "ChatScreen")

namespace {
// The value is wrapped in a one-element array because QJsonDocument only holds an object or array
// at its top; this lets a string, number or null survive the round trip through JSON text.
// value(0) gives an invalid QVariant if parsing fails.
QVariant toVariant(const Json& value) {
    const Json wrapped = Json::array({value});
    return QJsonDocument::fromJson(QByteArray::fromStdString(wrapped.dump())).toVariant().toList().value(0);
}

// An image's MIME type by the ending of its lower-cased path; anything unknown is sent as JPEG.
QString imageMimeType(const QString& path) {
    // For example, "Photo.PNG" becomes "photo.png" and maps to image/png, while "scan.heic" falls
    // through to image/jpeg.
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".webp")))
        return QStringLiteral("image/webp");
    if (lower.endsWith(QLatin1String(".gif")))
        return QStringLiteral("image/gif");
    if (lower.endsWith(QLatin1String(".png")))
        return QStringLiteral("image/png");
    return QStringLiteral("image/jpeg");
}

// What the system knows the file to be; empty when it only knows "some bytes".
QString fileMimeType(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    // isDefault is true for the generic octet-stream fallback. An empty string is returned then,
    // instead of that fallback's name.
    return type.isDefault() ? QString() : type.name();
}

// A chosen file as an attachment of the kind "image" or "file"; nothing when it cannot be read.
std::optional<OutgoingAttachment> readAttachment(const QString& kind, const QString& path) {
    QFile source(path);
    // A file that cannot be opened gives nullopt, and the caller then shows cannotReadText.
    if (!source.open(QIODevice::ReadOnly))
        return std::nullopt;
    const bool image = kind == QLatin1String("image");
    // The whole file is read into memory and grows by a third as base64. This is why
    // sendAttachmentAsync checks the size limits before calling here.
    return OutgoingAttachment{.type = kind,
                              .mimeType = image ? imageMimeType(path) : fileMimeType(path),
                              .fileName = QFileInfo(path).fileName(),
                              .base64 = QString::fromLatin1(source.readAll().toBase64())};
}

// What a "chat.send" frame holds besides the attachment's content and the path (sent as the text and, by its
// last segment, as the file name): the envelope, session key, run id and type names, with room to spare.
constexpr qint64 kFrameBytesBesideContent = 1024;

// The "ChatViewModel" context makes this string share its translation context with the class's own
// tr() calls.
QString cannotReadText(const QString& path) {
    return QCoreApplication::translate("ChatViewModel", "无法读取文件：") + path;
}
} // namespace

ChatViewModel::ChatViewModel(GatewayRepository& gateway, ServerRepository& servers, Notices& notices,
                             SpeechSynthesis& speech, QObject* parent)
    : QObject(parent), _gateway(gateway), _servers(servers), _notices(notices), _speech(speech),
      _running(!gateway.runId().isEmpty()) {
    // Single-shot: the first queued change starts it, and flushPending stops it. PreciseTimer
    // keeps millisecond accuracy, whereas a coarse timer may drift by up to 5% of a 16 ms
    // interval.
    _frame.setSingleShot(true);
    _frame.setTimerType(Qt::PreciseTimer);
    connect(&_frame, &QTimer::timeout, this, &ChatViewModel::flushPending);
    connect(&_gateway, &GatewayRepository::changed, this, &ChatViewModel::_onGatewayChanged);
    connect(&_gateway, &GatewayRepository::messageEvent, this, &ChatViewModel::_queueMessage);
    connect(&_gateway, &GatewayRepository::replyDelta, this, &ChatViewModel::_queueReplyDelta);
    connect(&_gateway, &GatewayRepository::replyEnded, this, &ChatViewModel::_settleReply);
    connect(&_gateway, &GatewayRepository::sessionUpdateEvent, this, &ChatViewModel::_applySessionUpdate);
    connect(&_gateway, &GatewayRepository::olderHistoryEvent, this, &ChatViewModel::_prependHistory);
    // These two are forwarded unchanged for the screens to handle.
    connect(&_gateway, &GatewayRepository::pendingRunEvent, this, &ChatViewModel::pendingRunEvent);
    connect(&_gateway, &GatewayRepository::voiceEvent, this, &ChatViewModel::voiceEvent);
}

ChatViewModel::~ChatViewModel() {
    _list.dispose();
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

bool ChatViewModel::hasOlderMessages() const {
    return _gateway.hasOlderHistory();
}
bool ChatViewModel::isLoadingOlderMessages() const {
    return _gateway.olderHistoryLoading();
}

QCoro::Task<void> ChatViewModel::sendInterrupting(QString text) {
    QPointer<ChatViewModel> self(this);
    if (!_gateway.runId().isEmpty()) {
        // _stopRun swallows its failures, so the text is still sent if the abort failed.
        co_await _stopRun();
        // The view model may have been destroyed while the abort was awaited.
        if (!self)
            co_return;
    }
    // A failure here propagates to the awaiting caller.
    co_await _gateway.sendChatMessage(std::move(text));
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
    // Artifact references are left as they are, like http(s) URLs.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || !artifactIdOf(reference).isEmpty())
        return reference;
    if (const auto& server = _servers.selectedServer())
        return server->buildMediaUrl(reference);
    return reference;
}

QUrl ChatViewModel::displayUrl(const QString& source) const {
    // For example, "assets/bot.png" becomes "qrc:/assets/bot.png".
    if (source.startsWith(QLatin1String("assets/")))
        return QUrl(QStringLiteral("qrc:/") + source);
    // Only an absolute path to an existing regular file becomes a file URL. A relative path falls
    // through to URL parsing.
    if (QFileInfo(source).isAbsolute() && QFileInfo(source).isFile())
        return QUrl::fromLocalFile(source);
    const QUrl url(source);
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https") ||
        !artifactIdOf(source).isEmpty())
        return ChatImageProvider::imageUrl(url);
    // Anything else, such as another scheme or a relative reference, is returned as parsed.
    return url;
}

QList<ChatDisplayMessage> ChatViewModel::_toUiMessages(const ChatMessage& message) const {
    return toUiMessages(message, QDateTime::currentMSecsSinceEpoch());
}

ChatMessage ChatViewModel::StreamedReply::message(const QString& id) const {
    ChatMessageContent content;
    content.text = text;
    // A single text content part carries the accumulated text, and the run id goes into the
    // idempotency key.
    return ChatMessage{.id = id, .role = QStringLiteral("assistant"), .content = {content}, .idempotencyKey = runId};
}

void ChatViewModel::_queueMessage(const ChatMessage& message) {
    _queue(message.id, message);
}

void ChatViewModel::_queueReplyDelta(const ChatReplyDelta& delta) {
    // operator[] creates the entry on a reply's first delta.
    StreamedReply& reply = _replies[delta.messageId];
    reply.runId = delta.runId;
    // The delta keeps a prefix and replaces the rest. For example, text "Hello wor" with kept 6
    // and tail "world!" becomes "Hello world!".
    reply.text.truncate(delta.kept);
    reply.text += delta.tail;
    // No message is queued, only the id: the frame reads the text from _replies when it draws. The
    // length chooses how long that frame waits.
    _queue(delta.messageId, std::nullopt, reply.text.size());
}

void ChatViewModel::_settleReply(const QString& messageId) {
    // No delta of it follows: a frame still to come draws it as it is now.
    const auto reply = _replies.constFind(messageId);
    if (reply == _replies.cend())
        return;
    // An entry still waiting with no message would find nothing once the reply is erased, so the
    // text is frozen into it now. An entry that holds a full message keeps it. With no entry at
    // all, the last frame already drew the final text.
    if (const auto it = _pendingIndex.constFind(messageId); it != _pendingIndex.cend() && !_pending[*it].message)
        _pending[*it].message = reply->message(messageId);
    _replies.erase(reply);
}

int ChatViewModel::frameMsFor(qsizetype replyLength) {
    // For example, a length of 0 gives 16 ms and 50,000 characters give 66 ms, while 300,000 would
    // give 316 and is capped at 200.
    return int(std::min<qsizetype>(kFrameMs + replyLength / 1000, kLongestFrameMs));
}

void ChatViewModel::_queue(const QString& id, std::optional<ChatMessage> message, qsizetype replyLength) {
    // A later version of a message waiting for the frame takes its place: only the newest text is drawn.
    if (const auto it = _pendingIndex.constFind(id); it != _pendingIndex.cend())
        _pending[*it].message = std::move(message);
    else {
        // The index is recorded before the append, so it equals the new entry's position. The
        // entry keeps the arrival position of the id's first change in this frame.
        _pendingIndex.insert(id, _pending.size());
        _pending << PendingMessage{id, std::move(message)};
    }
    // Only the first change of a frame sets the interval; later, longer replies in the same frame
    // do not stretch it.
    if (!_frame.isActive())
        _frame.start(frameMsFor(replyLength));
}

void ChatViewModel::flushPending() {
    // flushPending is also called directly (run end, typing indicator), so the timer is stopped to
    // avoid a second, empty flush.
    _frame.stop();
    // _pending and _pendingIndex are emptied together so that later _queue calls never follow a
    // stale index.
    const QList<PendingMessage> pending = std::exchange(_pending, {});
    _pendingIndex.clear();
    for (const PendingMessage& entry : pending) {
        if (entry.message) {
            _applyMessage(*entry.message);
        } else if (const auto reply = _replies.constFind(entry.id); reply != _replies.cend()) {
            _applyMessage(reply->message(entry.id));
        }
    }
}

void ChatViewModel::_dropPending() {
    _frame.stop();
    _pending.clear();
    _pendingIndex.clear();
}

void ChatViewModel::_applyMessage(const ChatMessage& message) {
    // One ChatMessage may yield several display rows, each matched to an existing row by its own
    // id.
    for (const ChatDisplayMessage& ui : _toUiMessages(message)) {
        const int row = _list.rowOf(ui.id);
        if (row < 0) {
            // A new row removes the typing indicator, so the indicator never stays above the
            // bubbles that came after it.
            _removeTypingIndicator();
            _list.insertMessage(ui);
        } else {
            const ChatDisplayMessage old = _list.messages().at(row);
            // updateMessage gets both the old and the new version of the row.
            _list.updateMessage(old, ui);
        }
    }
}

void ChatViewModel::_applySessionUpdate(const QList<ChatMessage>& messages) {
    // The whole list is replaced, so whatever was still waiting is already part of it or no longer shown.
    _dropPending();
    QList<ChatDisplayMessage> ui;
    for (const ChatMessage& message : messages)
        ui << _toUiMessages(message);
    _list.setMessages(ui);
}

void ChatViewModel::_prependHistory(const QList<ChatMessage>& messages) {
    // A page may repeat messages at its edge with the page after it: what is shown already stays where it is.
    QList<ChatDisplayMessage> older;
    // For example, if the shown list starts with ids 5 and 6 and the page holds 3 to 5, only 3 and
    // 4 are put on top.
    for (const ChatMessage& message : messages)
        for (ChatDisplayMessage& ui : _toUiMessages(message))
            if (_list.rowOf(ui.id) < 0)
                older << std::move(ui);
    _list.prependMessages(older);
}

void ChatViewModel::loadOlderMessages() {
    // The repository logs a failure and keeps its place: the next scroll to the top asks again.
    _gateway.loadOlderHistory();
}

void ChatViewModel::_onGatewayChanged() {
    // changed is emitted for every repository change, but runningChanged only when running flips.
    emit changed();
    const bool running = !_gateway.runId().isEmpty();
    if (running == _running)
        return;
    _running = running;
    emit runningChanged();
    if (!running) {
        // When the run ends, whatever is waiting is drawn at once instead of after the frame, and
        // then the indicator goes.
        flushPending();
        _removeTypingIndicator();
    }
}

void ChatViewModel::_addTypingIndicator() {
    // Flushing first inserts any waiting rows, such as the echoed user message, before the
    // indicator. Inserted later, they would remove it.
    flushPending();
    // A fresh UUID gives the indicator an id that matches no message row.
    const ChatDisplayMessage typing = ChatDisplayMessage::typingIndicator(
        QUuid::createUuid().toString(QUuid::WithoutBraces), QDateTime::currentMSecsSinceEpoch());
    if (!_list.insertMessage(typing))
        qCDebug(lcChatScreen) << "Failed to insert typing indicator: the chat list is closed";
}

void ChatViewModel::_removeTypingIndicator() {
    // The indicators are collected first, because removing rows while walking messages() would
    // change the list being walked.
    QList<ChatDisplayMessage> typing;
    for (const ChatDisplayMessage& m : _list.messages())
        if (m.isTypingIndicator())
            typing << m;
    for (const ChatDisplayMessage& m : std::as_const(typing))
        _list.removeMessage(m);
}

void ChatViewModel::_showError(const std::exception_ptr& error) {
    _notices.showError(gatewayErrorText(error));
}

void ChatViewModel::sendMessage(const QString& text) {
    // The task is not awaited. A QCoro task starts at once and resumes by itself after each await.
    sendMessageAsync(text);
}

QCoro::Task<void> ChatViewModel::sendMessageAsync(QString text) {
    QPointer<ChatViewModel> self(this);
    // Only the blank check trims; the text is sent as typed.
    if (text.trimmed().isEmpty())
        co_return;
    try {
        co_await sendInterrupting(text);
    } catch (...) {
        // The failure may arrive after the view model was destroyed.
        if (self)
            self->_showError(std::current_exception());
        co_return;
    }
    // A run that already ended (a very quick reply) must not leave a typing indicator behind.
    if (self && self->_running)
        self->_addTypingIndicator();
}

void ChatViewModel::abortRun() {
    // Failures are logged inside _stopRun. It catches only std::exception, unlike the catch-all
    // handlers around the sends.
    _stopRun();
}

QCoro::Task<void> ChatViewModel::_stopRun() {
    try {
        co_await _gateway.abortMessage();
    } catch (const std::exception& e) {
        qCDebug(lcChatScreen) << "abort failed:" << e.what();
    }
}

void ChatViewModel::sendImage(const QUrl& file) {
    sendAttachmentAsync(QStringLiteral("image"), file);
}
void ChatViewModel::sendFile(const QUrl& file) {
    sendAttachmentAsync(QStringLiteral("file"), file);
}

QCoro::Task<void> ChatViewModel::sendAttachmentAsync(QString kind, QUrl file) {
    QPointer<ChatViewModel> self(this);
    // A URL that is not local is used as its string form, and readAttachment then tries to open
    // that string as a path.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (path.isEmpty())
        co_return;
    // Checked before the file is read: a file the gateway would refuse is neither loaded nor sent.
    if (const auto& hello = _gateway.hello()) {
        // The path counts twice, as the text and as the file name. For example, a 40-byte path
        // gives 1024 + 80 = 1104 bytes beside the content.
        const qint64 otherFrameBytes = kFrameBytesBesideContent + 2 * path.toUtf8().size();
        if (const auto refusal = GatewayUploadLimits::fromPolicy(hello->policy)
                                     .refusal(kind, QFileInfo(path).size(), otherFrameBytes)) {
            _notices.showError(*refusal);
            co_return;
        }
    }
    const std::optional<OutgoingAttachment> attachment = readAttachment(kind, path);
    if (!attachment) {
        _notices.showError(cannotReadText(path));
        co_return;
    }
    const QList<OutgoingAttachment> attachments{*attachment};
    try {
        co_await _gateway.sendChatMessage(path, attachments);
    } catch (...) {
        // Shown like a failed text: the echoed attachment stays on screen, so silence would read as success.
        if (self)
            self->_showError(std::current_exception());
    }
}

void ChatViewModel::resetConversation() {
    resetConversationAsync();
}

QCoro::Task<void> ChatViewModel::resetConversationAsync() {
    QPointer<ChatViewModel> self(this);
    // Pending changes are dropped before the list is emptied, so that a queued frame cannot redraw
    // old rows onto the cleared list.
    _dropPending();
    _list.setMessages({});
    try {
        co_await _gateway.sendChatMessage(QStringLiteral("/reset"));
    } catch (...) {
        if (self)
            self->_showError(std::current_exception());
    }
}

void ChatViewModel::showModelOptions() {
    // The QPointer is a parameter, not a capture, so it lives in the coroutine frame. A capture
    // would live in the lambda object, which is destroyed as soon as this statement ends.
    [](QPointer<ChatViewModel> self) -> QCoro::Task<void> {
        try {
            // Dereferenced before the check: at this point no await has passed, so self is still
            // this.
            co_await self->loadModels();
        } catch (const std::exception& e) {
            qCDebug(lcChatScreen) << "loading the models failed:" << e.what();
        }
        // After a failed load, the menu is still built from whatever model list the repository
        // holds.
        if (!self)
            co_return;
        QVariantList entries;
        const QString current = self->modelText();
        for (const QVariant& element : self->rawModels()) {
            // Elements that are not maps carry no id or name and are left out of the menu.
            if (element.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap model = element.toMap();
            const QString id = model.value(QStringLiteral("id")).toString();
            QString label = model.value(QStringLiteral("name")).toString();
            if (label.isEmpty())
                label = id.isEmpty() ? tr("未知模型") : id;
            entries << QVariantMap{
                {QStringLiteral("label"), label},
                {QStringLiteral("id"), id},
                {QStringLiteral("checked"), model.contains(QStringLiteral("id")) && id == current}};
        }
        emit self->modelOptionsReady(entries);
    }(this);
}

QVariantList ChatViewModel::thinkingMenuEntries() const {
    QVariantList entries;
    const QString current = thinkingDefaultText();
    // For example, option "low" shows as "LOW" but is applied as "low".
    for (const QString& option : thinkingOptions())
        entries << QVariantMap{{QStringLiteral("label"), option.toUpper()},
                               {QStringLiteral("value"), option},
                               {QStringLiteral("checked"), option == current}};
    return entries;
}

void ChatViewModel::updateSessionConfig(const QString& modelId, const QString& level) {
    updateSessionConfigAsync(modelId, level);
}

QCoro::Task<void> ChatViewModel::updateSessionConfigAsync(QString modelId, QString level) {
    QPointer<ChatViewModel> self(this);
    // Operands made before co_await: g++ 12 mishandles temporaries built inside its expression.
    const std::optional<QString> model = modelId;
    // The model is sent in every case, even when empty. An empty level becomes nullopt, which
    // leaves the thinking level out of the request.
    const std::optional<QString> thinking = level.isEmpty() ? std::nullopt : std::optional(level);
    try {
        co_await setSessionConfig(model, thinking);
    } catch (...) {
        if (self)
            self->_showError(std::current_exception());
    }
}

void ChatViewModel::copyMessage(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    _notices.showInfo(QStringLiteral("Copied: ") + text);
}

void ChatViewModel::readAloud(const QString& text) {
    // The text is cleaned before it reaches the synthesiser; the bubble itself keeps the original.
    _speech.speak(StringUtil::cleanTextForTts(text));
}
