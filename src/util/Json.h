#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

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

// Parses text as JSON without throwing; a discarded value when it is not JSON.
inline Json parseJsonOrDiscarded(const std::string& text) { return Json::parse(text, nullptr, false); }
