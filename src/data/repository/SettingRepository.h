#pragma once

#include "util/TtsVoiceUtil.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class EdgeTTSUtil;
class SharedPreferencesService;
class UiTranslation;

// The voice settings in memory: four switches and the speech synthesis settings. Restores them from the
// preferences at construction, hands them to the speech synthesis, and keeps every change. The switches are
// stored at once, the synthesis settings by saveSetting (when the settings screen closes). Also the language of
// the windows, stored and applied at once.
class SettingRepository : public QObject {
    Q_OBJECT

public:
    SettingRepository(SharedPreferencesService& preferences, EdgeTTSUtil& tts, UiTranslation& translation,
                      QObject* parent = nullptr);

    bool isTTSAbort() const { return _isTTSAbort; }
    bool isOpenclawTTS() const { return _isOpenclawTTS; }
    bool isVoicePlayOn() const { return _isVoicePlayOn; }
    bool isShowFace() const { return _isShowFace; }
    double volume() const { return _volume; }
    double pitch() const { return _pitch; }
    double speechRate() const { return _speechRate; }
    QString language() const { return _language; }
    std::optional<QString> voice() const { return _voice; }

    // The restored voice when there is one, else the language.
    void applySavedSetting();

    void setVolume(double volume);
    void setPitch(double pitch);
    void setSpeechRate(double rate);
    void setVoice(const QString& voice);
    // Keeps the voice when it speaks the language, else picks one that does (when the service lists one).
    QCoro::Task<void> setLanguageAsync(QString language);
    // Fails when the voice list cannot be fetched.
    QCoro::Task<QList<VoiceMap>> getVoicesAsync();
    QCoro::Task<QStringList> getLanguagesAsync();
    void saveSetting();

    void setTTSAbort(bool value);
    void setOpenclawTTS(bool value);
    void switchShowFace();
    // "system", "zh" or "en".
    QString uiLanguage() const { return _uiLanguage; }
    // Shows the windows in that language from now on, and at every start.
    void setUiLanguage(const QString& choice);
    // The stored choice, applied once at start before any window exists.
    void applyUiLanguage();
    // The new value.
    bool switchVoicePlay();

signals:
    void changed();
    // The windows' texts must be made again in the language now installed.
    void uiLanguageChanged();

private:
    void _restoreSetting();
    QCoro::Task<void> _syncVoiceWithLanguage(QString language);
    QCoro::Task<std::optional<QString>> _localeOfVoice(QString voice);

    SharedPreferencesService& _preferences;
    EdgeTTSUtil& _tts;
    UiTranslation& _translation;
    QString _uiLanguage;
    bool _isTTSAbort;
    bool _isOpenclawTTS;
    bool _isVoicePlayOn;
    bool _isShowFace;
    double _volume = 1.0;
    double _pitch = 0.0;
    double _speechRate = 1.0;
    QString _language;
    std::optional<QString> _voice;
};
