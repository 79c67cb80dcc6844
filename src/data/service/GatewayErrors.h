#pragma once

#include "util/Json.h"

#include <QString>

#include <optional>
#include <stdexcept>

// Why the connection to a gateway could not be made or did not last, as far as the socket tells.
enum class GatewayConnectionCause { closed, refused, hostNotFound, timedOut, tlsRefused };

// The gateway answered a request with "ok": false. Its text, wherever a screen shows it, is the message.
class GatewayResponseError : public std::runtime_error {
public:
    GatewayResponseError(QString code, QString message, Json details = Json::object())
        : std::runtime_error(message.toStdString()), code(std::move(code)), message(std::move(message)),
          details(details.is_object() ? std::move(details) : Json::object()) {}

    QString code;
    QString message;
    Json details;
    // Set where no answer came because the connection failed (a probe's "UNAVAILABLE").
    std::optional<GatewayConnectionCause> connectionCause;
};

// The WebSocket to the gateway could not be opened, or ended: the socket's own text and what it means.
class GatewayConnectionError : public std::runtime_error {
public:
    GatewayConnectionError(GatewayConnectionCause cause, const QString& text)
        : std::runtime_error(text.toStdString()), cause(cause) {}

    GatewayConnectionCause cause;
};

// A successful response whose payload is not an object.
class GatewayDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The session cannot do what was asked in its current state ("gateway socket unavailable", ...).
class GatewayStateError : public std::runtime_error {
public:
    explicit GatewayStateError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// A request, the challenge or a whole attempt took too long.
class GatewayTimeoutError : public std::runtime_error {
public:
    explicit GatewayTimeoutError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// The text of any error as screens and the disconnect callback show it.
QString gatewayErrorText(const std::exception_ptr& error);

// Why a connection ended when the gateway sent a message larger than it said it would: a protocol error.
QString gatewayOversizedMessageReason();
