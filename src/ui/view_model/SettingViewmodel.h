#pragma once

#include "util/TtsVoiceUtil.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>

class SettingRepository;

// The settings screen's view of the voice settings: every change goes to the setting repository, which keeps
// it and hands it to the speech synthesis. The screen asks for the language and voice lists once when it
// opens (loadVoiceLists); the voices offered follow the chosen language.
class SettingViewmodel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isTTSAbort READ isTTSAbort NOTIFY changed)
    Q_PROPERTY(bool isOpenclawTTS READ isOpenclawTTS NOTIFY changed)
    // The language of the windows: "system", "zh" or "en".
    Q_PROPERTY(QString uiLanguage READ uiLanguage NOTIFY changed)
    Q_PROPERTY(QString language READ language NOTIFY changed)
    Q_PROPERTY(QString voice READ voice NOTIFY changed) // "" when none was chosen
    Q_PROPERTY(double volume READ volume NOTIFY changed)
    Q_PROPERTY(double pitch READ pitch NOTIFY changed)
    Q_PROPERTY(double speechRate READ speechRate NOTIFY changed)
    Q_PROPERTY(ListState languagesState READ languagesState NOTIFY changed)
    Q_PROPERTY(QStringList languages READ languages NOTIFY changed)
    Q_PROPERTY(ListState voicesState READ voicesState NOTIFY changed)
    // The voices to offer, each a map: "key" (tells voices apart), "identifier" (the voice's short name, may
    // be empty), "label".
    Q_PROPERTY(QVariantList voiceItems READ voiceItems NOTIFY changed)

public:
    enum ListState { Loading, Failed, Ready };
    Q_ENUM(ListState)

    explicit SettingViewmodel(SettingRepository& settings, QObject* parent = nullptr);

    bool isTTSAbort() const;
    bool isOpenclawTTS() const;
    QString uiLanguage() const;
    QString language() const;
    QString voice() const;
    double volume() const;
    double pitch() const;
    double speechRate() const;
    ListState languagesState() const { return _languagesState; }
    QStringList languages() const { return _languages; }
    ListState voicesState() const { return _voicesState; }
    QVariantList voiceItems() const;

    Q_INVOKABLE void setTTSAbort(bool value);
    Q_INVOKABLE void setOpenclawTTS(bool value);
    Q_INVOKABLE void setUiLanguage(const QString& choice);
    Q_INVOKABLE void setLanguage(const QString& language);
    QCoro::Task<void> setLanguageAsync(QString language);
    Q_INVOKABLE void setVoice(const QString& voice);
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void setPitch(double pitch);
    Q_INVOKABLE void setSpeechRate(double rate);
    Q_INVOKABLE void saveSetting();

    QCoro::Task<QStringList> getLanguagesAsync();
    QCoro::Task<QList<VoiceMap>> getVoicesAsync();
    // Asks for both lists afresh; their states go to Loading, then Ready or Failed.
    Q_INVOKABLE void loadVoiceLists();
    QCoro::Task<void> loadVoiceListsAsync();

signals:
    void changed();

private:
    SettingRepository& _settings;
    ListState _languagesState = Loading;
    QStringList _languages;
    ListState _voicesState = Loading;
    QList<VoiceMap> _voices;
    int _generation = 0; // a newer load wins over an older one still running
};
