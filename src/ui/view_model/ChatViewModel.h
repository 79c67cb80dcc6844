#pragma once

#include "data/model/ChatMessage.h"
#include "ui/view_model/ChatDisplayMessage.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <optional>

class GatewayRepository;
class ServerRepository;

// What the chat screen, its composer and the voice screen see of the gateway: the repository's state under
// the names those screens use, its operations passed through unchanged (failures reach the caller), and the
// turning of stored messages into chat bubbles.
class ChatViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isHistoryLoading READ isHistoryLoading NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(QString model READ modelText NOTIFY changed)
    Q_PROPERTY(QVariantList rawModels READ rawModels NOTIFY changed)
    Q_PROPERTY(QStringList thinkingOptions READ thinkingOptions NOTIFY changed)
    Q_PROPERTY(QString thinkingDefault READ thinkingDefaultText NOTIFY changed)
    Q_PROPERTY(QString runId READ runId NOTIFY changed)

public:
    ChatViewModel(GatewayRepository& gateway, ServerRepository& servers, QObject* parent = nullptr);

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

    QCoro::Task<void> sendChatMessage(QString text, QList<OutgoingAttachment> attachments = {});
    QCoro::Task<void> abortMessage();
    QCoro::Task<void> loadModels();
    QCoro::Task<void> setSessionConfig(std::optional<QString> model, std::optional<QString> thinkingLevel);
    QCoro::Task<void> sendTalkSpeak(QString text);

    // A media reference as a URL that can be fetched: http(s) URLs stay, anything else becomes the selected
    // gateway's assistant-media address for it; without a selected gateway it stays as it is.
    Q_INVOKABLE QString resolveMediaUrl(const QString& reference) const;

    // The bubbles of one stored message: its joined text first, then one bubble per media part with the id
    // "<id>#media<n>", n counting the bubbles made before it.
    QList<ChatDisplayMessage> _toUiMessages(const ChatMessage& message) const;
    // Where an image part can be shown from, or nothing when it must be shown as a file.
    std::optional<QString> _resolveImageSource(const QString& reference) const;

signals:
    void changed();
    void messageEvent(const ChatMessage& message);
    void sessionUpdateEvent(const QList<ChatMessage>& messages);
    void pendingRunEvent(const QString& text);
    void voiceEvent(const QString& audioBase64);

private:
    GatewayRepository& _gateway;
    ServerRepository& _servers;
};
