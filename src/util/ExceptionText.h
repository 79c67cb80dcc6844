#pragma once

#include <QString>

#include <exception>

// The message of a captured exception as screens and logs show it; unknownText when there is no exception or
// it carries no message.
QString exceptionText(const std::exception_ptr& error, const QString& unknownText);
