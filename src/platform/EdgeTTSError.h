#pragma once

#include <QString>
#include <stdexcept>

// A failed synthesis or voice-list fetch: a code to decide on (retry or not) and a message for the user.
class EdgeTTSError : public std::runtime_error {
public:
    EdgeTTSError(QString code, const QString& message)
        : std::runtime_error(message.toStdString()), _code(std::move(code)), _message(message) {}

    const QString& code() const { return _code; }
    const QString& message() const { return _message; }

private:
    QString _code;
    QString _message;
};
