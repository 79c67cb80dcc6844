#pragma once

#include "ui/view_model/ChatDisplayMessage.h"

#include <QList>
#include <QMetaType>
#include <variant>

// The changes of the chat list, announced in the order they happen.
struct ChatInsertOperation {
    ChatDisplayMessage message;
    int index = -1;
    bool operator==(const ChatInsertOperation&) const = default;
};

struct ChatUpdateOperation {
    // The message that stood at index before.
    ChatDisplayMessage oldMessage;
    ChatDisplayMessage newMessage;
    int index = -1;
    bool operator==(const ChatUpdateOperation&) const = default;
};

struct ChatRemoveOperation {
    ChatDisplayMessage message;
    // Where it stood.
    int index = -1;
    bool operator==(const ChatRemoveOperation&) const = default;
};

struct ChatSetOperation {
    QList<ChatDisplayMessage> messages;
    bool operator==(const ChatSetOperation&) const = default;
};

using ChatOperation =
    std::variant<ChatInsertOperation, ChatUpdateOperation, ChatRemoveOperation, ChatSetOperation>;

Q_DECLARE_METATYPE(ChatOperation)
