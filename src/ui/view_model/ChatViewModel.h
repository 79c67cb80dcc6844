#pragma once

#include "data/model/ChatMessage.h"
#include "data/model/ChatReplyDelta.h"
#include "ui/view_model/ChatMessageListModel.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <exception>
#include <optional>

class GatewayRepository;
class Notices;
class ServerRepository;
class SpeechSynthesis;

// What the chat screen, its composer and the voice screen see of the gateway, and the one object between the
// repository and the chat list: the repository's state under the names those screens use, its operations
// passed through (failures reach the caller), the display list kept in step with the repository's message
// streams, the typing indicator while a run is in progress, and the chat screen's actions (send, attach,
// reset, models, copy, read aloud). A streamed reply comes as its changes alone: its text is kept here and
// grown in place by each. Changes are coalesced so that the list changes at most once per frame however fast
// the deltas come; only the rows whose message changed are touched.
class ChatViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isHistoryLoading READ isHistoryLoading NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(QString model READ modelText NOTIFY changed)
    Q_PROPERTY(QVariantList rawModels READ rawModels NOTIFY changed)
    Q_PROPERTY(QStringList thinkingOptions READ thinkingOptions NOTIFY changed)
    Q_PROPERTY(QString thinkingDefault READ thinkingDefaultText NOTIFY changed)
    Q_PROPERTY(QString runId READ runId NOTIFY changed)
    Q_PROPERTY(ChatMessageListModel* messages READ messages CONSTANT)
    // The session has messages before the oldest shown; loadOlderMessages brings the next page of them.
    Q_PROPERTY(bool hasOlderMessages READ hasOlderMessages NOTIFY changed)
    Q_PROPERTY(bool isLoadingOlderMessages READ isLoadingOlderMessages NOTIFY changed)
    // True while the repository reports a run in progress.
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    // Streamed changes wait this long at most before they reach the list: one frame at 60 Hz.
    static constexpr int kFrameMs = 16;
    // A reply is laid out again at every change it gets, at a cost that grows with its length: a long one
    // takes its changes less often (a millisecond more per thousand characters, down to five times a second), so
    // streaming it costs about what a short one costs and the window keeps answering.
    static constexpr int kLongestFrameMs = 200;
    static int frameMsFor(qsizetype replyLength);

    ChatViewModel(GatewayRepository& gateway, ServerRepository& servers, Notices& notices,
                  SpeechSynthesis& speech, QObject* parent = nullptr);
    ~ChatViewModel() override;

    bool isHistoryLoading() const;
    bool connected() const;
    std::optional<QString> model() const;
    QString modelText() const { return model().value_or(QString()); }
    // The model list as "models.list" gave it, as maps and whatever else the gateway put in it.
    QVariantList rawModels() const;
    QStringList thinkingOptions() const;
    std::optional<QString> thinkingDefault() const;
    QString thinkingDefaultText() const { return thinkingDefault().value_or(QString()); }
    QString runId() const;
    ChatMessageListModel* messages() { return &_list; }
    bool running() const { return _running; }
    bool hasOlderMessages() const;
    bool isLoadingOlderMessages() const;

    // Sends the text once the run in progress, if any, is stopped: sent while a run still goes, the gateway
    // would put it into that run, which the abort then ends. A failed send throws.
    QCoro::Task<void> sendInterrupting(QString text);
    QCoro::Task<void> loadModels();
    QCoro::Task<void> setSessionConfig(std::optional<QString> model, std::optional<QString> thinkingLevel);
    QCoro::Task<void> sendTalkSpeak(QString text);

    // A media reference as a URL that can be fetched: http(s) URLs stay, anything else becomes the selected
    // gateway's assistant-media address for it; without a selected gateway it stays as it is.
    Q_INVOKABLE QString resolveMediaUrl(const QString& reference) const;
    // Where an image bubble loads its picture from: bundled assets and local files as such, network addresses
    // through the media gate (ChatImageProvider), without the credential they may carry.
    Q_INVOKABLE QUrl displayUrl(const QString& source) const;

    // The composer's send action: a blank text does nothing; a run in progress is aborted first, and the text
    // goes out once the gateway has answered the abort, so that it starts a run of its own.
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
    // Asked when the user has scrolled to the oldest message shown: the page before it goes on top of the
    // list.
    Q_INVOKABLE void loadOlderMessages();

    QCoro::Task<void> sendMessageAsync(QString text);
    QCoro::Task<void> sendAttachmentAsync(QString kind, QUrl file);
    QCoro::Task<void> resetConversationAsync();
    QCoro::Task<void> updateSessionConfigAsync(QString modelId, QString level);

    // Applies the streamed changes still waiting for the next frame.
    void flushPending();

signals:
    void changed();
    void runningChanged();
    // Entries of the model menu: {label, id, checked}.
    void modelOptionsReady(const QVariantList& entries);
    void pendingRunEvent(const QString& text);
    void voiceEvent(const QString& audioBase64);

private:
    QList<ChatDisplayMessage> _toUiMessages(const ChatMessage& message) const;
    void _queueMessage(const ChatMessage& message);
    void _queueReplyDelta(const ChatReplyDelta& delta);
    void _settleReply(const QString& messageId);
    // Waits for the next frame to show the newest version of the message with this id.
    void _queue(const QString& id, std::optional<ChatMessage> message, qsizetype replyLength = 0);
    void _applyMessage(const ChatMessage& message);
    void _applySessionUpdate(const QList<ChatMessage>& messages);
    void _prependHistory(const QList<ChatMessage>& messages);
    void _dropPending();
    void _onGatewayChanged();
    // Typing indicator: a custom bubble of the author "system" at the end of the list.
    void _addTypingIndicator();
    void _removeTypingIndicator();
    void _showError(const std::exception_ptr& error);
    // Aborts the run in progress, if any; a failure is only logged.
    QCoro::Task<void> _stopRun();

    GatewayRepository& _gateway;
    ServerRepository& _servers;
    Notices& _notices;
    SpeechSynthesis& _speech;
    ChatMessageListModel _list;
    bool _running = false;
    // The replies streaming in, by message id: the run they belong to and their text, grown in place by each
    // delta (nothing else holds a share of it between frames, so growing it copies nothing).
    struct StreamedReply {
        std::optional<QString> runId;
        QString text;
        ChatMessage message(const QString& id) const;
    };
    QHash<QString, StreamedReply> _replies;
    // Messages received since the last frame, in arrival order, one entry per message id. A streamed reply has
    // no message here: the frame draws its text as it is then.
    struct PendingMessage {
        QString id;
        std::optional<ChatMessage> message;
    };
    QList<PendingMessage> _pending;
    QHash<QString, qsizetype> _pendingIndex;
    QTimer _frame;
};
