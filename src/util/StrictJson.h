#pragma once

#include "util/Json.h"

#include <QString>
#include <QStringList>

#include <optional>

// Readers for gateway records whose keys, when present, must have the stated JSON type: a wrong type throws
// std::runtime_error naming the key, and the whole record fails. Absent and null read as nothing.
namespace StrictJson {
enum class Kind { Text, Boolean, Number, Integer, List, Object, Any };

// Checks the kind of the value under key; returns it, or nullptr when absent or null.
const Json* check(const Json& object, const char* key, Kind kind);
std::optional<QString> text(const Json& object, const char* key);
std::optional<bool> boolean(const Json& object, const char* key);
std::optional<double> number(const Json& object, const char* key);
std::optional<qint64> integer(const Json& object, const char* key);
// Text that must be there: absent, null or another type throws.
QString requiredText(const Json& object, const char* key);
// The object under key; an empty object when absent or null.
Json objectOrEmpty(const Json& object, const char* key);
// A list whose every element must be text; nothing when absent or null.
std::optional<QStringList> textList(const Json& object, const char* key);
// The text elements of a list under key (other elements are skipped).
QStringList textsOf(const Json& object, const char* key);
} // namespace StrictJson
