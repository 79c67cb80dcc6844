#pragma once

#include "data/model/NotificationPreferences.h"

#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

// The per-user preferences store and its keys: the language of the windows, the voice switches, the speech
// synthesis settings and the desktop notification and tray settings. Nothing else reads or writes the store.
class SharedPreferencesService {
public:
    static constexpr const char* kIsTTSAbort = "isTTSAbort";
    static constexpr const char* kIsOpenclawTTS = "isOpenclawTTS";
    static constexpr const char* kIsVoicePlayOn = "isVoicePlayOn";
    static constexpr const char* kIsShowFace = "isShowFace";
    static constexpr const char* kEdgeTTS = "_edgeTTS";
    static constexpr const char* kCloseToTray = "closeToTray";
    static constexpr const char* kUiLanguage = "uiLanguage";

    explicit SharedPreferencesService(std::unique_ptr<QSettings> store);

    // The stored switch, or its default: false, false, true, false.
    bool getIsTTSAbort() const { return _flag(kIsTTSAbort, false); }
    bool getIsOpenclawTTS() const { return _flag(kIsOpenclawTTS, false); }
    bool getIsVoicePlayOn() const { return _flag(kIsVoicePlayOn, true); }
    bool getIsShowFace() const { return _flag(kIsShowFace, false); }

    void saveIsTTSAbort(bool value) { _save(kIsTTSAbort, value); }
    void saveIsOpenclawTTSKey(bool value) { _save(kIsOpenclawTTS, value); }
    void saveIsVoicePlayOn(bool value) { _save(kIsVoicePlayOn, value); }
    void saveIsShowFace(bool value) { _save(kIsShowFace, value); }

    // "system", "zh" or "en" (see UiTranslation); "system" until one is chosen.
    QString getUiLanguage() const;
    void saveUiLanguage(const QString& choice) { _save(kUiLanguage, choice); }

    // The speech synthesis settings as JSON text, or none.
    std::optional<QString> getEdgeTTSSetting() const;
    void saveEdgeTTSSetting(const QString& json) { _save(kEdgeTTS, json); }

    // Each field under its own key of the "notifications" group; a key never written keeps the field's default.
    NotificationPreferences getNotificationPreferences() const;
    void saveNotificationPreferences(const NotificationPreferences& preferences);
    // None until the user chose: the default depends on whether the desktop has a tray.
    std::optional<bool> getCloseToTray() const;
    void saveCloseToTray(bool value) { _save(kCloseToTray, value); }

private:
    bool _flag(const char* key, bool fallback) const;
    void _save(const char* key, const QVariant& value);

    std::unique_ptr<QSettings> _store;
};
