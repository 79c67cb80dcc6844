#pragma once

#include "data/model/HelloOk.h"

#include <QString>

#include <functional>
#include <variant>

// What a session hands its owner: the hello of each successful connect, every event, and sequence gaps.
struct GatewayPushSnapshot {
    HelloOk hello;
};
struct GatewayPushEvent {
    QString event;
    Json payload; // null when the frame had none
};
struct GatewayPushSeqGap {};

using GatewayPush = std::variant<GatewayPushSnapshot, GatewayPushEvent, GatewayPushSeqGap>;
using GatewayPushHandler = std::function<void(const GatewayPush&)>;
using GatewayDisconnectHandler = std::function<void(const QString& reason)>;
