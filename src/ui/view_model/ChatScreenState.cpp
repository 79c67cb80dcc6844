/*
 * Connects the chat screen's QML to the view model. Message events are gathered per id and applied
 * on the next tick of a single-shot frame timer, while session updates replace the whole list at
 * once. Each stored message becomes display bubbles through the view model's _toUiMessages; these
 * are inserted into or updated in _chatController by id. The running state follows the view
 * model's runId and drives the typing indicator, which is added after a send while a run is active
 * and removed when the run ends or a new bubble arrives. Actions call the view model in coroutines
 * that check QPointer guards after each await and report failures through Notices.
 */
#include "ui/view_model/ChatScreenState.h"

#include "data/service/GatewayErrors.h"
#include "platform/SpeechSynthesis.h"
#include "ui/view_model/ChatImageProvider.h"
#include "ui/view_model/ChatViewModel.h"
#include "ui/view_model/Notices.h"
#include "util/StringUtil.h"

#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QUuid>

Q_LOGGING_CATEGORY(lcChatScreen, "ChatScreen")

namespace {
// The indicator is recognised by kind and metadata alone, not by its "system" author.
bool isTypingIndicator(const ChatDisplayMessage& m) {
    return m.kind == ChatDisplayMessage::Kind::Custom &&
           m.metadata.value(QStringLiteral("type")).toString() == QLatin1String("typing");
}

// An image's MIME type by the ending of its lower-cased path; anything unknown is sent as JPEG.
QString imageMimeType(const QString& path) {
    // Only the ending counts: "photo.PNG" gives image/png, while "scan.heic" or a path with no
    // ending gives image/jpeg.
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
    // The default type is the generic byte stream, which is passed on as an empty type rather than
    // named.
    return type.isDefault() ? QString() : type.name();
}

// A chosen file as an attachment of the kind "image" or "file"; nothing when it cannot be read.
std::optional<OutgoingAttachment> readAttachment(const QString& kind, const QString& path) {
    QFile source(path);
    // A file that cannot be opened yields nothing, and the caller shows the "cannot read" notice.
    if (!source.open(QIODevice::ReadOnly))
        return std::nullopt;
    const bool image = kind == QLatin1String("image");
    return OutgoingAttachment{.type = kind,
                              .mimeType = image ? imageMimeType(path) : fileMimeType(path),
                              .fileName = QFileInfo(path).fileName(),
                              .base64 = QString::fromLatin1(source.readAll().toBase64())};
}

QString cannotReadText(const QString& path) {
    return QStringLiteral("无法读取文件：") + path;
}
} // namespace

ChatScreenState::ChatScreenState(QObject* parent) : QObject(parent) {
    // Started by the first queued message, so at most one batch is applied per kFrameMs.
    _frame.setSingleShot(true);
    _frame.setTimerType(Qt::PreciseTimer);
    _frame.setInterval(kFrameMs);
    connect(&_frame, &QTimer::timeout, this, &ChatScreenState::flushPending);
}

ChatScreenState::~ChatScreenState() {
    _chatController.dispose();
}

ChatViewModel* ChatScreenState::viewModel() const {
    return _viewModel;
}
Notices* ChatScreenState::notices() const {
    return _notices;
}
SpeechSynthesis* ChatScreenState::speech() const {
    return _speech;
}

void ChatScreenState::setViewModel(ChatViewModel* viewModel) {
    if (_viewModel == viewModel)
        return;
    // Drops only the old view model's connections to this object.
    if (_viewModel)
        _viewModel->disconnect(this);
    _viewModel = viewModel;
    if (_viewModel) {
        connect(_viewModel, &ChatViewModel::messageEvent, this, &ChatScreenState::_queueMessage);
        connect(_viewModel, &ChatViewModel::sessionUpdateEvent, this, &ChatScreenState::_applySessionUpdate);
        connect(_viewModel, &ChatViewModel::changed, this, &ChatScreenState::_onViewModelChanged);
        // Set directly rather than through _onViewModelChanged; runningChanged below is emitted
        // either way.
        _running = !_viewModel->runId().isEmpty();
    }
    emit dependenciesChanged();
    emit runningChanged();
}

void ChatScreenState::setNotices(Notices* notices) {
    if (_notices == notices)
        return;
    _notices = notices;
    emit dependenciesChanged();
}

void ChatScreenState::setSpeech(SpeechSynthesis* speech) {
    if (_speech == speech)
        return;
    _speech = speech;
    emit dependenciesChanged();
}

void ChatScreenState::_queueMessage(const ChatMessage& message) {
    // A later version of a message waiting for the frame takes its place: only the newest text is drawn.
    if (const auto it = _pendingIndex.constFind(message.id); it != _pendingIndex.cend())
        _pending[*it] = message;
    else {
        _pendingIndex.insert(message.id, _pending.size());
        _pending << message;
    }
    // A running timer is not restarted, so later messages never push back the first one's
    // deadline.
    if (!_frame.isActive())
        _frame.start();
}

void ChatScreenState::flushPending() {
    // Stopped because flushPending is also called directly, ahead of the tick.
    _frame.stop();
    // The queue is emptied before applying, so messages queued while applying go into the next
    // batch.
    const QList<ChatMessage> pending = std::exchange(_pending, {});
    _pendingIndex.clear();
    for (const ChatMessage& message : pending)
        _applyMessage(message);
}

void ChatScreenState::_applyMessage(const ChatMessage& message) {
    if (!_viewModel)
        return;
    // One stored message may give several bubbles; each is looked up by id in the shown rows.
    for (const ChatDisplayMessage& ui : _viewModel->_toUiMessages(message)) {
        const QList<ChatDisplayMessage>& shown = _chatController.messages();
        const auto existing = std::find_if(shown.cbegin(), shown.cend(),
                                           [&](const ChatDisplayMessage& m) { return m.id == ui.id; });
        if (existing == shown.cend()) {
            // The indicator goes before a new bubble is appended, so the reply takes the last row
            // instead of sitting above a leftover indicator.
            _removeTypingIndicator();
            _chatController.insertMessage(ui);
        } else {
            // A copy, because updateMessage changes the list that existing points into.
            const ChatDisplayMessage old = *existing;
            _chatController.updateMessage(old, ui);
        }
    }
}

void ChatScreenState::_applySessionUpdate(const QList<ChatMessage>& messages) {
    // The whole list is replaced, so whatever was still waiting is already part of it or no longer shown.
    _frame.stop();
    _pending.clear();
    _pendingIndex.clear();
    if (!_viewModel)
        return;
    // Each stored message may expand into several bubbles.
    QList<ChatDisplayMessage> ui;
    for (const ChatMessage& message : messages)
        ui << _viewModel->_toUiMessages(message);
    _chatController.setMessages(ui);
}

void ChatScreenState::_onViewModelChanged() {
    const bool running = _viewModel && !_viewModel->runId().isEmpty();
    if (running == _running)
        return;
    _running = running;
    emit runningChanged();
    // On the end of a run, waiting text is drawn first, then the indicator is removed.
    if (!running) {
        flushPending();
        _removeTypingIndicator();
    }
}

void ChatScreenState::_addTypingIndicator() {
    // Flushed first so that waiting bubbles land above the indicator, which is appended last.
    flushPending();
    ChatDisplayMessage typing;
    // A fresh random id, so the indicator never matches a message's id.
    typing.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    typing.authorId = QStringLiteral("system");
    typing.kind = ChatDisplayMessage::Kind::Custom;
    typing.createdAt = QDateTime::currentMSecsSinceEpoch();
    typing.metadata = {{QStringLiteral("type"), QStringLiteral("typing")}};
    if (!_chatController.insertMessage(typing))
        qCDebug(lcChatScreen) << "Failed to insert typing indicator: the chat list is closed";
}

void ChatScreenState::_removeTypingIndicator() {
    // A copy, because removeMessage changes the list while it is walked; every indicator found is
    // removed.
    const QList<ChatDisplayMessage> shown = _chatController.messages();
    for (const ChatDisplayMessage& m : shown)
        if (isTypingIndicator(m))
            _chatController.removeMessage(m);
}

void ChatScreenState::_showError(const std::exception_ptr& error) {
    if (_notices)
        _notices->showError(gatewayErrorText(error));
}

void ChatScreenState::sendMessage(const QString& text) {
    sendMessageAsync(text);
}

QCoro::Task<void> ChatScreenState::sendMessageAsync(QString text) {
    QPointer<ChatScreenState> self(this);
    // Empty or whitespace-only text is ignored.
    if (text.trimmed().isEmpty() || !_viewModel)
        co_return;
    // Guarded separately, since the view model may be destroyed while the send is awaited.
    QPointer<ChatViewModel> viewModel = _viewModel;
    // Not waited for: the new message goes out at once.
    abortRun();
    try {
        co_await viewModel->sendChatMessage(text);
    } catch (...) {
        if (self)
            self->_showError(std::current_exception());
        co_return;
    }
    // A run that already ended (a very quick reply) must not leave a typing indicator behind.
    if (self && self->_running)
        self->_addTypingIndicator();
}

void ChatScreenState::abortRun() {
    // Fire and forget: the task is not awaited, and a failure is only logged.
    [](QPointer<ChatViewModel> vm) -> QCoro::Task<void> {
        if (!vm)
            co_return;
        try {
            co_await vm->abortMessage();
        } catch (const std::exception& e) {
            qCDebug(lcChatScreen) << "abort failed:" << e.what();
        }
    }(_viewModel);
}

void ChatScreenState::sendImage(const QUrl& file) {
    sendAttachmentAsync(QStringLiteral("image"), file);
}
void ChatScreenState::sendFile(const QUrl& file) {
    sendAttachmentAsync(QStringLiteral("file"), file);
}

QCoro::Task<void> ChatScreenState::sendAttachmentAsync(QString kind, QUrl file) {
    QPointer<ChatScreenState> self(this);
    // A URL that is not a local file is used in its string form as the path.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (path.isEmpty() || !_viewModel)
        co_return;
    const std::optional<OutgoingAttachment> attachment = readAttachment(kind, path);
    if (!attachment) {
        if (_notices)
            _notices->showError(cannotReadText(path));
        co_return;
    }
    QPointer<ChatViewModel> viewModel = _viewModel;
    const QList<OutgoingAttachment> attachments{*attachment};
    try {
        // The path goes out as the message text alongside the attachment.
        co_await viewModel->sendChatMessage(path, attachments);
    } catch (...) {
        // Shown like a failed text: the echoed attachment stays on screen, so silence would read as success.
        if (self)
            self->_showError(std::current_exception());
    }
}

void ChatScreenState::resetConversation() {
    resetConversationAsync();
}

QCoro::Task<void> ChatScreenState::resetConversationAsync() {
    QPointer<ChatScreenState> self(this);
    // The waiting updates and the shown rows are cleared before /reset is sent, so nothing of the
    // old conversation is drawn afterwards.
    _frame.stop();
    _pending.clear();
    _pendingIndex.clear();
    _chatController.setMessages({});
    if (!_viewModel)
        co_return;
    QPointer<ChatViewModel> viewModel = _viewModel;
    try {
        co_await viewModel->sendChatMessage(QStringLiteral("/reset"));
    } catch (...) {
        if (self)
            self->_showError(std::current_exception());
    }
}

void ChatScreenState::showModelOptions() {
    // Both guards are taken by value, so the task can check after the await whether either object
    // is gone.
    [](QPointer<ChatScreenState> self, QPointer<ChatViewModel> vm) -> QCoro::Task<void> {
        if (!vm)
            co_return;
        try {
            co_await vm->loadModels();
        } catch (const std::exception& e) {
            // A failed load is only logged; the menu is still built from whatever rawModels holds.
            qCDebug(lcChatScreen) << "loading the models failed:" << e.what();
        }
        if (!self || !vm)
            co_return;
        QVariantList entries;
        const QString current = vm->modelText();
        for (const QVariant& element : vm->rawModels()) {
            // Entries that are not maps are skipped.
            if (element.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap model = element.toMap();
            const QString id = model.value(QStringLiteral("id")).toString();
            QString label = model.value(QStringLiteral("name")).toString();
            // The label falls back from name to id to "未知模型".
            if (label.isEmpty())
                label = id.isEmpty() ? QStringLiteral("未知模型") : id;
            entries << QVariantMap{
                {QStringLiteral("label"), label},
                {QStringLiteral("id"), id},
                {QStringLiteral("checked"), model.contains(QStringLiteral("id")) && id == current}};
        }
        emit self->modelOptionsReady(entries);
    }(this, _viewModel);
}

QVariantList ChatScreenState::thinkingMenuEntries() const {
    QVariantList entries;
    if (!_viewModel)
        return entries;
    const QString current = _viewModel->thinkingDefaultText();
    for (const QString& option : _viewModel->thinkingOptions())
        entries << QVariantMap{{QStringLiteral("label"), option.toUpper()},
                               {QStringLiteral("value"), option},
                               {QStringLiteral("checked"), option == current}};
    return entries;
}

void ChatScreenState::updateSessionConfig(const QString& modelId, const QString& level) {
    updateSessionConfigAsync(modelId, level);
}

QCoro::Task<void> ChatScreenState::updateSessionConfigAsync(QString modelId, QString level) {
    QPointer<ChatScreenState> self(this);
    if (!_viewModel)
        co_return;
    QPointer<ChatViewModel> viewModel = _viewModel;
    // Operands made before co_await: g++ 12 mishandles temporaries built inside its expression.
    const std::optional<QString> model = modelId;
    // An empty level is passed as no value.
    const std::optional<QString> thinking = level.isEmpty() ? std::nullopt : std::optional(level);
    try {
        co_await viewModel->setSessionConfig(model, thinking);
    } catch (...) {
        if (self)
            self->_showError(std::current_exception());
    }
}

void ChatScreenState::copyMessage(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    if (_notices)
        _notices->showInfo(QStringLiteral("Copied: ") + text);
}

void ChatScreenState::readAloud(const QString& text) {
    if (_speech)
        _speech->speak(StringUtil::cleanTextForTts(text));
}

QString ChatScreenState::authorAt(int row) const {
    const QList<ChatDisplayMessage>& shown = _chatController.messages();
    // An out-of-range row gives an empty author.
    return row >= 0 && row < shown.size() ? shown.at(row).authorId : QString();
}

QUrl ChatScreenState::displayUrl(const QString& source) const {
    // Bundled assets: "assets/x.png" becomes "qrc:/assets/x.png".
    if (source.startsWith(QLatin1String("assets/")))
        return QUrl(QStringLiteral("qrc:/") + source);
    // An existing absolute file becomes a file URL.
    if (QFileInfo(source).isAbsolute() && QFileInfo(source).isFile())
        return QUrl::fromLocalFile(source);
    const QUrl url(source);
    // Web addresses are routed through the image provider so the media fetcher loads them;
    // anything else, such as a data URI, is returned as parsed.
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        return ChatImageProvider::imageUrl(url);
    return url;
}
