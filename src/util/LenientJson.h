#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>

// Readers for JSON written by other programs, which spell keys in more than one way and send numbers as text
// and text as numbers. None of them throws: what cannot be read gives nothing.
namespace LenientJson {
using Json = nlohmann::ordered_json;

// The value of the first key that is present and not null (a later key is only a fallback for an absent or
// null earlier one); nullptr when there is none or the value is not an object.
const Json* firstPresent(const Json& object, std::initializer_list<const char*> keys);

// The value under key; null when absent or when object is not an object.
const Json& member(const Json& object, const char* key);
// The string under key as it stands; nothing when absent, of another type, or object is not an object.
std::optional<QString> stringAt(const Json& object, const char* key);
// A string as it stands; any other value as JSON text ("42", "true", "[1,2]"); null as "".
QString textForm(const Json& value);

// Absent or null: nothing; otherwise the text form, trimmed; empty after trimming: nothing.
std::optional<QString> text(const Json* value);
// A boolean, or the text "true" / "false" in any case and surrounding space.
std::optional<bool> truth(const Json* value);
// A truth value that also takes numbers: a boolean; a number, true unless it is 0; else as truth().
std::optional<bool> flag(const Json* value);
// An integer; another number truncated towards zero; else the trimmed text form as a decimal integer.
std::optional<qint64> integer(const Json* value);
// As integer(), but text may also be a decimal fraction ("1234.9"), which is truncated towards zero.
std::optional<qint64> wholeNumber(const Json* value);
// A point in time as local time: a number or a decimal integer text counts milliseconds since the Unix epoch;
// other text is read as ISO-8601 (no offset: local time). Nothing when it reads as no valid time.
std::optional<QDateTime> localTime(const Json* value);
// A list's elements as trimmed text forms (null counts as ""), empty ones dropped; not a list: empty.
QStringList textList(const Json* value);
} // namespace LenientJson
