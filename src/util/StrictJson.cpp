/*
 * Reads typed fields from a JSON object. check finds the key and treats an absent or null value as
 * missing by returning nullptr, but throws std::runtime_error when a present value has the wrong
 * kind. The getters build on it and differ only in how they handle a missing value and a list
 * element that is not text.
 */
#include "util/StrictJson.h"

#include <stdexcept>

namespace StrictJson {

namespace {
bool hasKind(const Json& v, Kind kind) {
    switch (kind) {
    case Kind::Text: return v.is_string();
    case Kind::Boolean: return v.is_boolean();
    case Kind::Number: return v.is_number();
    // Number accepts integers and floats alike, while Integer rejects a value stored as floating
    // point.
    case Kind::Integer: return v.is_number_integer();
    case Kind::List: return v.is_array();
    case Kind::Object: return v.is_object();
    case Kind::Any: return true;
    }
    return false;
}
} // namespace

// The returned pointer points into object, so it stays valid only while object does.
const Json* check(const Json& object, const char* key, Kind kind) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    if (!hasKind(*it, kind))
        throw std::runtime_error(std::string("key \"") + key + "\" has the wrong type");
    return &*it;
}

std::optional<QString> text(const Json& object, const char* key) {
    const Json* v = check(object, key, Kind::Text);
    return v ? std::optional(toQString(v->get<std::string>())) : std::nullopt;
}

std::optional<bool> boolean(const Json& object, const char* key) {
    const Json* v = check(object, key, Kind::Boolean);
    return v ? std::optional(v->get<bool>()) : std::nullopt;
}

std::optional<double> number(const Json& object, const char* key) {
    const Json* v = check(object, key, Kind::Number);
    return v ? std::optional(v->get<double>()) : std::nullopt;
}

std::optional<qint64> integer(const Json& object, const char* key) {
    const Json* v = check(object, key, Kind::Integer);
    return v ? std::optional(v->get<qint64>()) : std::nullopt;
}

// A null value counts as missing here, but a value of the wrong type throws check's type error
// instead.
QString requiredText(const Json& object, const char* key) {
    const std::optional<QString> v = text(object, key);
    if (!v)
        throw std::runtime_error(std::string("key \"") + key + "\" is missing");
    return *v;
}

// A missing or null value yields a fresh empty object; a non-object value still throws.
Json objectOrEmpty(const Json& object, const char* key) {
    const Json* v = check(object, key, Kind::Object);
    return v ? *v : Json::object();
}

// Any element that is not text makes the whole call throw, whereas textsOf skips such elements.
std::optional<QStringList> textList(const Json& object, const char* key) {
    const Json* v = check(object, key, Kind::List);
    if (!v)
        return std::nullopt;
    QStringList out;
    for (const Json& e : *v) {
        if (!e.is_string())
            throw std::runtime_error(std::string("key \"") + key + "\" holds a value that is not text");
        out << toQString(e.get<std::string>());
    }
    return out;
}

// A missing key gives an empty list, and non-text elements are skipped, but a value that is not a
// list still throws in check.
QStringList textsOf(const Json& object, const char* key) {
    QStringList out;
    if (const Json* v = check(object, key, Kind::List))
        for (const Json& e : *v)
            if (e.is_string())
                out << toQString(e.get<std::string>());
    return out;
}

} // namespace StrictJson
