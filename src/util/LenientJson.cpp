/*
 * Implements the forgiving readers. Each one tries the exact JSON type first and then falls back
 * to the value's text from textForm. integer underlies wholeNumber and localTime, and flag falls
 * back on truth. Out-of-range values are checked before every cast, so a bad number gives nothing
 * instead of a wrong one.
 */
#include "util/LenientJson.h"

#include <cmath>
#include <limits>

namespace LenientJson {

const Json* firstPresent(const Json& object, std::initializer_list<const char*> keys) {
    if (!object.is_object())
        return nullptr;
    for (const char* key : keys) {
        const auto it = object.find(key);
        // A null value counts as absent, so the next key is tried: {"a":null,"b":1} read with keys
        // a, b gives 1.
        if (it != object.end() && !it->is_null())
            return &*it;
    }
    return nullptr;
}

const Json& member(const Json& object, const char* key) {
    // A static value, so the returned reference stays valid after the call; a local null would
    // dangle.
    static const Json null;
    if (!object.is_object())
        return null;
    const auto it = object.find(key);
    return it != object.end() ? *it : null;
}

std::optional<QString> stringAt(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_string())
        return std::nullopt;
    return QString::fromStdString(value.get<std::string>());
}

QString textForm(const Json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return QString();
    // dump gives compact JSON, so 42 becomes "42" and [1,2] becomes "[1,2]".
    return QString::fromStdString(value.dump());
}

std::optional<QString> text(const Json* value) {
    if (!value || value->is_null())
        return std::nullopt;
    // Trimming first makes "   " give nothing, the same as an absent value.
    const QString trimmed = textForm(*value).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<bool> truth(const Json* value) {
    if (!value)
        return std::nullopt;
    if (value->is_boolean())
        return value->get<bool>();
    if (!value->is_string())
        return std::nullopt;
    // " TRUE " gives true; the text "1" gives nothing here, and flag does not turn it into true
    // either.
    const QString word = textForm(*value).trimmed().toLower();
    if (word == QLatin1String("true"))
        return true;
    if (word == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<bool> flag(const Json* value) {
    // get<double> covers signed, unsigned and float numbers alike: 0 and 0.0 give false, 0.5 gives
    // true.
    if (value && value->is_number())
        return value->get<double>() != 0;
    return truth(value);
}

std::optional<qint64> integer(const Json* value) {
    if (!value)
        return std::nullopt;
    // The parser stores non-negative integers as unsigned. A value above the qint64 maximum, such
    // as 2^63, gives nothing instead of wrapping to a negative number.
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(n);
    }
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_float()) {
        // Casting a value outside the 64-bit range (or NaN) would be undefined behaviour, not a wrong number.
        constexpr double kTwoToThe63 = 9223372036854775808.0;
        // -2.7 truncates to -2. -2^63 is kept, and 2^63 is refused because qint64 cannot hold it.
        const double truncated = std::trunc(value->get<double>());
        if (!std::isfinite(truncated) || truncated < -kTwoToThe63 || truncated >= kTwoToThe63)
            return std::nullopt;
        return static_cast<qint64>(truncated);
    }
    bool ok = false;
    // Booleans, arrays and strings arrive here. " 42 " gives 42, while "4.2", "0x10" and "true"
    // fail to parse and give nothing.
    const qint64 parsed = textForm(*value).trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return parsed;
}

std::optional<qint64> wholeNumber(const Json* value) {
    if (const std::optional<qint64> whole = integer(value))
        return whole;
    if (!value || !value->is_string())
        return std::nullopt;
    bool ok = false;
    // "1234.9" reads as the double 1234.9, which integer truncates to 1234. "1e30" is out of range
    // and gives nothing.
    const Json fraction(textForm(*value).trimmed().toDouble(&ok));
    return ok ? integer(&fraction) : std::nullopt;
}

std::optional<QDateTime> localTime(const Json* value) {
    if (!value || value->is_null())
        return std::nullopt;
    std::optional<qint64> millis;
    if (value->is_number()) {
        // A fractional millisecond count is truncated towards zero by integer.
        millis = integer(value);
    } else {
        const QString text = textForm(*value).trimmed();
        if (text.isEmpty())
            return std::nullopt;
        bool ok = false;
        // Decimal text such as "12345" is taken as milliseconds before any ISO reading is tried.
        const qint64 parsed = text.toLongLong(&ok, 10);
        if (ok)
            millis = parsed;
        else {
            const QDateTime parsedTime = QDateTime::fromString(text, Qt::ISODateWithMs);
            if (!parsedTime.isValid())
                return std::nullopt;
            return parsedTime.toLocalTime();
        }
    }
    if (!millis)
        return std::nullopt;
    // Extreme counts can give an invalid QDateTime, so validity is checked before converting.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(*millis);
    if (!time.isValid())
        return std::nullopt;
    return time.toLocalTime();
}

QStringList textList(const Json* value) {
    QStringList out;
    if (!value || !value->is_array())
        return out;
    for (const Json& element : *value) {
        // [" a ", 3, null] gives ["a", "3"]: the null becomes "" and is dropped.
        const QString entry = textForm(element).trimmed();
        if (!entry.isEmpty())
            out << entry;
    }
    return out;
}

} // namespace LenientJson
