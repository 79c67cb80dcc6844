/*
 * Passes the settings screen's reads and writes straight to the setting repository and re-emits
 * its changed signal, so every property here refreshes whenever a stored setting changes. The only
 * state kept locally is the loaded language and voice lists with their load states. loadVoiceLists
 * fills them in two awaited steps, languages first and voices second. A generation counter lets a
 * newer load, or the object's destruction, discard the results of an older one. voiceItems turns
 * the loaded voices that TtsVoiceUtil keeps visible for the current language into maps for the
 * screen.
 */
#include "ui/view_model/SettingViewmodel.h"

#include "data/repository/SettingRepository.h"
#include "util/DetachedTask.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcSettingViewmodel, "SettingViewmodel")

SettingViewmodel::SettingViewmodel(SettingRepository& settings, QObject* parent)
    : QObject(parent), _settings(settings) {
    // Every property shares the one changed signal, so any repository change makes the screen
    // re-read all of them.
    connect(&_settings, &SettingRepository::changed, this, &SettingViewmodel::changed);
}

bool SettingViewmodel::isTTSAbort() const {
    return _settings.isTTSAbort();
}

bool SettingViewmodel::isOpenclawTTS() const {
    return _settings.isOpenclawTTS();
}

QString SettingViewmodel::uiLanguage() const {
    return _settings.uiLanguage();
}

QString SettingViewmodel::language() const {
    return _settings.language();
}

QString SettingViewmodel::voice() const {
    return _settings.voice().value_or(QString());
}

double SettingViewmodel::volume() const {
    return _settings.volume();
}

double SettingViewmodel::pitch() const {
    return _settings.pitch();
}

double SettingViewmodel::speechRate() const {
    return _settings.speechRate();
}

QVariantList SettingViewmodel::voiceItems() const {
    // The stored voice, when there is one, is handed to visibleVoices as a selection whose "name"
    // and "identifier" both hold the stored text.
    std::optional<VoiceMap> selected;
    if (const auto voice = _settings.voice())
        selected = VoiceMap{{QStringLiteral("name"), *voice}, {QStringLiteral("identifier"), *voice}};
    QVariantList items;
    for (const VoiceMap& v : TtsVoiceUtil::visibleVoices(_settings.language(), selected, _voices)) {
        // A voice without an identifier offers its name instead, and that value is what the screen
        // later passes to setVoice.
        const QString identifier = v.value(QStringLiteral("identifier"));
        items << QVariantMap{{QStringLiteral("key"), TtsVoiceUtil::keyOf(v)},
                             {QStringLiteral("identifier"),
                              identifier.isEmpty() ? v.value(QStringLiteral("name")) : identifier},
                             {QStringLiteral("label"), TtsVoiceUtil::labelOf(v)}};
    }
    return items;
}

void SettingViewmodel::setTTSAbort(bool value) {
    _settings.setTTSAbort(value);
}

void SettingViewmodel::setUiLanguage(const QString& choice) {
    _settings.setUiLanguage(choice);
}

void SettingViewmodel::setOpenclawTTS(bool value) {
    _settings.setOpenclawTTS(value);
}

void SettingViewmodel::setLanguage(const QString& language) {
    // The screen cannot await, so the coroutine goes to runDetached with this file's log category
    // and a description of the work.
    runDetached(setLanguageAsync(language), lcSettingViewmodel(), "Set the language");
}

QCoro::Task<void> SettingViewmodel::setLanguageAsync(QString language) {
    co_await _settings.setLanguageAsync(std::move(language));
}

void SettingViewmodel::setVoice(const QString& voice) {
    // An empty choice leaves the stored voice as it was.
    if (!voice.isEmpty())
        _settings.setVoice(voice);
}

void SettingViewmodel::setVolume(double volume) {
    _settings.setVolume(volume);
}

void SettingViewmodel::setPitch(double pitch) {
    _settings.setPitch(pitch);
}

void SettingViewmodel::setSpeechRate(double rate) {
    _settings.setSpeechRate(rate);
}

void SettingViewmodel::saveSetting() {
    _settings.saveSetting();
}

QCoro::Task<QStringList> SettingViewmodel::getLanguagesAsync() {
    co_return co_await _settings.getLanguagesAsync();
}

QCoro::Task<QList<VoiceMap>> SettingViewmodel::getVoicesAsync() {
    co_return co_await _settings.getVoicesAsync();
}

void SettingViewmodel::loadVoiceLists() {
    runDetached(loadVoiceListsAsync(), lcSettingViewmodel(), "Load the voice lists");
}

QCoro::Task<void> SettingViewmodel::loadVoiceListsAsync() {
    // Each load takes a new generation number. After each await, the load gives up if the object
    // is gone or the counter has moved on: a load holding 2 that resumes after a later call set 3
    // returns without touching the lists.
    const int generation = ++_generation;
    QPointer<SettingViewmodel> self(this);
    // Both lists are emptied and marked Loading before the first await, so the screen never shows
    // the previous lists while new ones load.
    _languagesState = _voicesState = Loading;
    _languages.clear();
    _voices.clear();
    emit changed();

    QStringList languages = co_await getLanguagesAsync(); // no voices, no languages: never fails
    if (!self || generation != _generation)
        co_return;
    _languages = languages;
    _languagesState = Ready;
    emit changed();

    // A failed voice request is logged and ends as Failed with an empty list, and nothing leaves
    // the detached task. The languages already shown stay Ready.
    bool failed = false;
    QList<VoiceMap> voices;
    try {
        voices = co_await getVoicesAsync();
    } catch (const std::exception& e) {
        qCDebug(lcSettingViewmodel) << "the voice list is unavailable:" << e.what();
        failed = true;
    }
    if (!self || generation != _generation)
        co_return;
    _voices = voices;
    _voicesState = failed ? Failed : Ready;
    emit changed();
}
