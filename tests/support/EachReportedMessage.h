#pragma once

#include "data/repository/GatewayRepository.h"

#include <QHash>
#include <functional>
#include <memory>

// Calls handle with every message the repository reports, in order, as the chat list shows it: each message
// as it comes, and a streamed reply at each change as the assistant message it is, with its whole text so far.
inline void onEachReportedMessage(GatewayRepository& repo, std::function<void(const ChatMessage&)> handle) {
    QObject::connect(&repo, &GatewayRepository::messageEvent, &repo, handle);
    auto texts = std::make_shared<QHash<QString, QString>>();
    QObject::connect(&repo, &GatewayRepository::replyDelta, &repo, [texts, handle](const ChatReplyDelta& delta) {
        QString& text = (*texts)[delta.messageId];
        text = text.left(delta.kept) + delta.tail;
        ChatMessageContent content;
        content.text = text;
        handle(ChatMessage{.id = delta.messageId,
                           .role = QStringLiteral("assistant"),
                           .content = {content},
                           .idempotencyKey = delta.runId});
    });
}
