/*
 * Wraps a QSettings store held by unique_ptr. Getters read a key with a fallback or report it as
 * unset, and every save writes and then syncs at once. The notification settings are read and
 * written through one list of key and field pairs, so both directions always use the same keys.
 */
#include "data/service/SharedPreferencesService.h"

SharedPreferencesService::SharedPreferencesService(std::unique_ptr<QSettings> store)
    : _store(std::move(store)) {}

// A stored value that is not a bool is converted by QVariant's toBool; an absent key yields
// fallback.
bool SharedPreferencesService::_flag(const char* key, bool fallback) const {
    return _store->value(QLatin1String(key), fallback).toBool();
}

QString SharedPreferencesService::getUiLanguage() const {
    return _store->value(QLatin1String(kUiLanguage), QStringLiteral("system")).toString();
}

std::optional<QString> SharedPreferencesService::getEdgeTTSSetting() const {
    const QVariant value = _store->value(QLatin1String(kEdgeTTS));
    // An invalid QVariant means the key was never written, which is kept apart from a stored empty
    // string.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

namespace {
// The notification settings' keys and the fields they hold, read and written the same way.
template <typename F> void forEachNotificationKey(F&& each) {
    // Adding a field to NotificationPreferences needs one more line here, and both the getter and
    // the saver pick it up. The "notifications/" prefix places every key in a QSettings group.
    each("notifications/replyFinished", &NotificationPreferences::replyFinished);
    each("notifications/execApproval", &NotificationPreferences::execApproval);
    each("notifications/question", &NotificationPreferences::question);
    each("notifications/cronFailed", &NotificationPreferences::cronFailed);
    each("notifications/connectionLost", &NotificationPreferences::connectionLost);
    each("notifications/hideContent", &NotificationPreferences::hideContent);
    each("notifications/quietHours", &NotificationPreferences::quietHours);
    each("notifications/quietStartMinute", &NotificationPreferences::quietStartMinute);
    each("notifications/quietEndMinute", &NotificationPreferences::quietEndMinute);
}
} // namespace

NotificationPreferences SharedPreferencesService::getNotificationPreferences() const {
    NotificationPreferences preferences;
    // Value is the field's own type, deduced from the member pointer. A stored value that cannot
    // convert to it leaves the field's default in place.
    forEachNotificationKey([&](const char* key, auto field) {
        using Value = std::remove_reference_t<decltype(preferences.*field)>;
        const QVariant stored = _store->value(QLatin1String(key));
        if (stored.isValid() && stored.canConvert<Value>())
            preferences.*field = stored.value<Value>();
    });
    return preferences;
}

void SharedPreferencesService::saveNotificationPreferences(const NotificationPreferences& preferences) {
    forEachNotificationKey(
        [&](const char* key, auto field) { _store->setValue(QLatin1String(key), preferences.*field); });
    _store->sync();
}

std::optional<bool> SharedPreferencesService::getCloseToTray() const {
    const QVariant value = _store->value(QLatin1String(kCloseToTray));
    // An unset key returns nullopt, so the caller can choose a default from the desktop's tray
    // support.
    if (!value.isValid())
        return std::nullopt;
    return value.toBool();
}

void SharedPreferencesService::_save(const char* key, const QVariant& value) {
    // Writes the single key, then syncs immediately below.
    _store->setValue(QLatin1String(key), value);
    // On disk now: the app may be closed by ending its process.
    _store->sync();
}
