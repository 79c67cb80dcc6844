#pragma once

#include "util/ExceptionText.h"

#include <QMetaType>
#include <QString>

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

// The outcome of a fallible local operation: a value, or the exception that stopped it.
template <typename T> class Result {
public:
    static Result ok(T value) { return Result(std::move(value)); }
    static Result error(std::exception_ptr error) { return Result(std::move(error)); }

    bool isOk() const { return std::holds_alternative<T>(_state); }
    bool isError() const { return !isOk(); }
    const T& value() const { return std::get<T>(_state); }
    std::exception_ptr error() const { return std::get<std::exception_ptr>(_state); }

    // The failure's message as screens show it.
    QString errorText() const { return exceptionText(error(), QStringLiteral("Exception: unknown")); }

    // "Result<T>.ok(value)" / "Result<T>.error(error)", for logs.
    QString toString(const QString& typeName, const QString& valueText) const {
        if (isOk())
            return QStringLiteral("Result<%1>.ok(%2)").arg(typeName, valueText);
        return QStringLiteral("Result<%1>.error(%2)").arg(typeName, errorText());
    }

private:
    explicit Result(T value) : _state(std::move(value)) {}
    explicit Result(std::exception_ptr error) : _state(std::move(error)) {}
    std::variant<T, std::exception_ptr> _state;
};

// A failure of a local service carrying a user-facing message; its text form is "Exception: " and the message.
class AppException : public std::runtime_error {
public:
    explicit AppException(const QString& message)
        : std::runtime_error(("Exception: " + message).toStdString()), _message(message) {}
    const QString& message() const { return _message; }

private:
    QString _message;
};

// Runs a callable and captures an exception as the error variant.
template <typename T, typename F> Result<T> captureResult(F&& body) {
    try {
        return Result<T>::ok(body());
    } catch (const std::exception&) {
        return Result<T>::error(std::current_exception());
    }
}
