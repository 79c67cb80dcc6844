#include "data/service/SharedPreferencesService.h"

SharedPreferencesService::SharedPreferencesService(std::unique_ptr<QSettings> store)
    : _store(std::move(store)) {}

bool SharedPreferencesService::_flag(const char* key, bool fallback) const {
    return _store->value(QLatin1String(key), fallback).toBool();
}

QString SharedPreferencesService::getUiLanguage() const {
    return _store->value(QLatin1String(kUiLanguage), QStringLiteral("system")).toString();
}

std::optional<QString> SharedPreferencesService::getEdgeTTSSetting() const {
    const QVariant value = _store->value(QLatin1String(kEdgeTTS));
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void SharedPreferencesService::_save(const char* key, const QVariant& value) {
    _store->setValue(QLatin1String(key), value);
    // On disk now: the app may be closed by ending its process.
    _store->sync();
}
