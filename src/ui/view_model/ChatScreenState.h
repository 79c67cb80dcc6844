#pragma once

#include "data/model/ChatMessage.h"
#include "ui/view_model/HiveChatController.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <optional>

class ChatViewModel;
class Notices;
class SpeechSynthesis;

Q_MOC_INCLUDE("ui/view_model/ChatViewModel.h")
Q_MOC_INCLUDE("ui/view_model/Notices.h")
Q_MOC_INCLUDE("platform/SpeechSynthesis.h")

// The state of one shown chat screen: its own display list, kept in step with the view model's message
// streams, the typing indicator while a run is in progress, and the screen's actions (send, attach, reset,
// models, copy, read aloud). Streamed messages are coalesced so that the list changes at most once per frame
// however fast the deltas come; only the rows whose message changed are touched.
class ChatScreenState : public QObject {
    Q_OBJECT
    Q_PROPERTY(ChatViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY dependenciesChanged)
    Q_PROPERTY(Notices* notices READ notices WRITE setNotices NOTIFY dependenciesChanged)
    Q_PROPERTY(SpeechSynthesis* speech READ speech WRITE setSpeech NOTIFY dependenciesChanged)
    Q_PROPERTY(HiveChatController* messages READ messages CONSTANT)
    // True while the repository reports a run in progress.
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    // Streamed changes wait this long at most before they reach the list: one frame at 60 Hz.
    static constexpr int kFrameMs = 16;

    explicit ChatScreenState(QObject* parent = nullptr);
    ~ChatScreenState() override;

    ChatViewModel* viewModel() const;
    void setViewModel(ChatViewModel* viewModel);
    Notices* notices() const;
    void setNotices(Notices* notices);
    SpeechSynthesis* speech() const;
    void setSpeech(SpeechSynthesis* speech);
    HiveChatController* messages() { return &_chatController; }
    bool running() const { return _running; }

    // The composer's send action: a blank text does nothing; a run in progress is aborted first.
    Q_INVOKABLE void sendMessage(const QString& text);
    // The composer's stop button. A failure is only logged: the button goes when the repository ends the run.
    Q_INVOKABLE void abortRun();
    // The chosen image or file sent as one attachment, the local path as the message text.
    Q_INVOKABLE void sendImage(const QUrl& file);
    Q_INVOKABLE void sendFile(const QUrl& file);
    // "Clear": the list empties at once, then "/reset" goes out as a chat message.
    Q_INVOKABLE void resetConversation();
    // Loads the model list, then answers with modelOptionsReady.
    Q_INVOKABLE void showModelOptions();
    // The thinking levels for the second menu: {label, value, checked}; empty when the gateway offers none.
    Q_INVOKABLE QVariantList thinkingMenuEntries() const;
    // Applies a model, with a thinking level unless level is empty.
    Q_INVOKABLE void updateSessionConfig(const QString& modelId, const QString& level);
    Q_INVOKABLE void copyMessage(const QString& text);
    Q_INVOKABLE void readAloud(const QString& text);
    // The author of the bubble at a row; empty outside the list. Bubbles use it to group with their
    // neighbours.
    Q_INVOKABLE QString authorAt(int row) const;
    // Where an image bubble loads its picture from: bundled assets and local files as such, network addresses
    // through the media gate (ChatImageProvider), without the credential they may carry.
    Q_INVOKABLE QUrl displayUrl(const QString& source) const;

    // Typing indicator: a custom bubble of the author "system" at the end of the list.
    void _addTypingIndicator();
    void _removeTypingIndicator();

    QCoro::Task<void> sendMessageAsync(QString text);
    QCoro::Task<void> sendAttachmentAsync(QString kind, QUrl file);
    QCoro::Task<void> resetConversationAsync();
    QCoro::Task<void> updateSessionConfigAsync(QString modelId, QString level);

    // Applies the streamed changes still waiting for the next frame.
    void flushPending();

signals:
    void dependenciesChanged();
    void runningChanged();
    // Entries of the model menu: {label, id, checked}.
    void modelOptionsReady(const QVariantList& entries);

private:
    void _queueMessage(const ChatMessage& message);
    void _applyMessage(const ChatMessage& message);
    void _applySessionUpdate(const QList<ChatMessage>& messages);
    void _onViewModelChanged();
    void _showError(const std::exception_ptr& error);

    QPointer<ChatViewModel> _viewModel;
    QPointer<Notices> _notices;
    QPointer<SpeechSynthesis> _speech;
    HiveChatController _chatController;
    bool _running = false;
    // Messages received since the last frame, in arrival order, one entry per message id.
    QList<ChatMessage> _pending;
    QHash<QString, qsizetype> _pendingIndex;
    QTimer _frame;
};
