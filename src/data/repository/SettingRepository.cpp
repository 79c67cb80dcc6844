/*
 * Holds the voice settings in memory between the preferences store, the speech synthesis and the
 * translation service. The constructor reads the four switches and the window language straight
 * from the preferences, then parses the synthesis settings from one stored JSON text. Each
 * synthesis setter pushes its value to the synthesis at once and emits changed, but nothing
 * reaches storage until saveSetting writes the whole JSON text again. Switches, by contrast, are
 * written to the preferences on every change. setLanguageAsync sets the language first and only
 * afterwards, across awaits, may replace the voice.
 */
#include "data/repository/SettingRepository.h"

#include "data/service/EdgeTTSUtil.h"
#include "data/service/SharedPreferencesService.h"
#include "platform/UiTranslation.h"

#include <QDebug>
#include <QPointer>
#include <nlohmann/json.hpp>

SettingRepository::SettingRepository(SharedPreferencesService& preferences, EdgeTTSUtil& tts,
                                     UiTranslation& translation, QObject* parent)
    : QObject(parent), _preferences(preferences), _tts(tts), _translation(translation),
      _uiLanguage(preferences.getUiLanguage()), _isTTSAbort(preferences.getIsTTSAbort()),
      _isOpenclawTTS(preferences.getIsOpenclawTTS()), _isVoicePlayOn(preferences.getIsVoicePlayOn()),
      _isShowFace(preferences.getIsShowFace()), _language(EdgeTTSUtil::defaultLocale) {
    // Runs after the member initialisers, so any key missing or of the wrong type keeps the
    // defaults: volume 1.0, pitch 0.0, rate 1.0 and the default locale.
    _restoreSetting();
}

void SettingRepository::_restoreSetting() {
    const std::optional<QString> stored = _preferences.getEdgeTTSSetting();
    if (!stored)
        return;
    nlohmann::json setting;
    try {
        setting = nlohmann::json::parse(stored->toStdString());
    } catch (const nlohmann::json::parse_error& e) {
        qDebug().noquote() << QStringLiteral("读取本地 TTS 设置失败，改用默认值: ") +
                                  QString::fromUtf8(e.what());
        return;
    }
    // Valid JSON that is not an object, such as an array, is ignored without a log line.
    if (!setting.is_object())
        return;
    // Accepts integers as well as fractions: {"volume": 2} sets _volume to 2.0.
    const auto number = [&](const char* key, double& into) {
        if (setting.contains(key) && setting[key].is_number())
            into = setting[key].get<double>();
    };
    // An empty string counts as absent, as do null and non-string values.
    const auto text = [&](const char* key) -> std::optional<QString> {
        if (setting.contains(key) && setting[key].is_string() && !setting[key].get<std::string>().empty())
            return QString::fromStdString(setting[key].get<std::string>());
        return std::nullopt;
    };
    number("volume", _volume);
    number("pitch", _pitch);
    number("rate", _speechRate);
    if (const auto language = text("language"))
        _language = *language;
    // Assigned unconditionally, so a stored null or "" leaves no voice and applySavedSetting falls
    // back to the language.
    _voice = text("voice");
}

void SettingRepository::applySavedSetting() {
    _tts.setVolume(_volume);
    _tts.setPitch(_pitch);
    _tts.setSpeechRate(_speechRate);
    if (_voice)
        _tts.setVoice(*_voice);
    else
        _tts.setLanguage(_language);
}

void SettingRepository::applyUiLanguage() {
    _translation.apply(_uiLanguage);
}

void SettingRepository::setUiLanguage(const QString& choice) {
    // The same choice again neither saves, re-applies nor signals.
    if (choice == _uiLanguage)
        return;
    _uiLanguage = choice;
    _preferences.saveUiLanguage(choice);
    // The translation is installed before the signals, so listeners rebuilding their texts already
    // get the new language.
    _translation.apply(choice);
    emit uiLanguageChanged();
    emit changed();
}

// Applied to the synthesis now, but kept across runs only once saveSetting runs.
void SettingRepository::setVolume(double volume) {
    _volume = volume;
    _tts.setVolume(volume);
    emit changed();
}

void SettingRepository::setPitch(double pitch) {
    _pitch = pitch;
    _tts.setPitch(pitch);
    emit changed();
}

void SettingRepository::setSpeechRate(double rate) {
    _speechRate = rate;
    _tts.setSpeechRate(rate);
    emit changed();
}

void SettingRepository::setVoice(const QString& voice) {
    _voice = voice;
    _tts.setVoice(voice);
    emit changed();
}

QCoro::Task<void> SettingRepository::setLanguageAsync(QString language) {
    _language = language;
    _tts.setLanguage(language);
    // The language is visible to listeners before any voice lookup, so a second changed may follow
    // when a new voice is picked.
    emit changed();
    co_await _syncVoiceWithLanguage(language);
}

QCoro::Task<void> SettingRepository::_syncVoiceWithLanguage(QString language) {
    if (language.isEmpty())
        co_return;
    // Guards each resumption: if the repository is destroyed during an await, the coroutine
    // returns without touching members.
    QPointer<SettingRepository> self(this);
    if (_voice) {
        const std::optional<QString> locale = co_await _localeOfVoice(*_voice);
        if (!self)
            co_return;
        // A voice missing from the service's list has no locale and is therefore replaced, as is
        // one whose locale does not match.
        if (locale && TtsVoiceUtil::localeMatches(*locale, language))
            co_return;
    }
    const std::optional<QString> picked = co_await _tts.pickVoiceForLocaleAsync(language);
    // With no voice offered for the language, the current voice stays.
    if (self && picked)
        setVoice(*picked);
}

QCoro::Task<std::optional<QString>> SettingRepository::_localeOfVoice(QString voice) {
    // Returns the locale of the first entry whose "name" equals the voice.
    for (const VoiceMap& v : co_await _tts.getVoiceMapsAsync())
        if (v.value(QStringLiteral("name")) == voice)
            co_return v.value(QStringLiteral("locale"));
    co_return std::nullopt;
}

QCoro::Task<QList<VoiceMap>> SettingRepository::getVoicesAsync() {
    co_return co_await _tts.getVoiceMapsAsync(true);
}

QCoro::Task<QStringList> SettingRepository::getLanguagesAsync() {
    co_return co_await _tts.getLanguagesAsync();
}

void SettingRepository::saveSetting() {
    // Key order is kept in the stored text; a missing voice is written as null, which
    // _restoreSetting reads back as no voice.
    const nlohmann::ordered_json setting = {
        {"volume", _volume},
        {"pitch", _pitch},
        {"rate", _speechRate},
        {"language", _language.toStdString()},
        {"voice", _voice ? nlohmann::ordered_json(_voice->toStdString()) : nlohmann::ordered_json(nullptr)}};
    _preferences.saveEdgeTTSSetting(QString::fromStdString(setting.dump()));
}

void SettingRepository::setTTSAbort(bool value) {
    _isTTSAbort = value;
    // Switches are stored immediately, unlike the synthesis settings.
    _preferences.saveIsTTSAbort(value);
    emit changed();
}

void SettingRepository::setOpenclawTTS(bool value) {
    _isOpenclawTTS = value;
    _preferences.saveIsOpenclawTTSKey(value);
    emit changed();
}

void SettingRepository::switchShowFace() {
    _isShowFace = !_isShowFace;
    _preferences.saveIsShowFace(_isShowFace);
    emit changed();
}

bool SettingRepository::switchVoicePlay() {
    _isVoicePlayOn = !_isVoicePlayOn;
    _preferences.saveIsVoicePlayOn(_isVoicePlayOn);
    emit changed();
    return _isVoicePlayOn;
}
