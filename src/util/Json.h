#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <string_view>

// Frames and files keep their key order and exact 64-bit integers, so JSON is nlohmann's ordered form everywhere.
using Json = nlohmann::ordered_json;

inline std::string toStd(const QString& s) { return s.toStdString(); }
inline QString toQString(const std::string& s) { return QString::fromStdString(s); }

inline Json toJsonArray(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

// The value under key when it is a string, else the fallback.
inline QString stringAt(const Json& object, const char* key, const QString& fallback = {}) {
    if (!object.is_object())
        return fallback;
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? toQString(it->get<std::string>()) : fallback;
}

// Copying, comparing and printing a JSON value recurse once per level of nesting, so text from outside that
// nests deeper than this is not taken: a few hundred thousand brackets would exhaust the stack.
constexpr int kMaxJsonDepth = 512;

// Whether the brackets outside strings nest deeper than limit; for valid JSON, whether the value does.
inline bool jsonNestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Parses text as JSON without throwing; a discarded value when it is not JSON or nests deeper than
// kMaxJsonDepth.
inline Json parseJsonOrDiscarded(const std::string& text) {
    if (jsonNestsDeeperThan(text, kMaxJsonDepth))
        return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, false);
}
