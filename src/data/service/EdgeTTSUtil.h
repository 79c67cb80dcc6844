#pragma once

#include "platform/EdgeTTSClient.h"
#include "platform/EdgeTTSSettings.h"
#include "platform/SpeechSynthesis.h"
#include "util/TtsVoiceUtil.h"

#include <QCoroTask>
#include <QStringList>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AudioPlayer;

// Retries of a failed synthesis: after failed attempt k, wait k × retryDelay; at most retries + 1 attempts.
struct EdgeTTSTimings {
    int retries = 2;
    std::chrono::milliseconds retryDelay{400};
};

// The app's speech synthesis over the Edge read-aloud service: speaks texts through the audio player, hands
// audio back as Base64 for the avatar page, and lists the service's voices and languages. Only the newest
// request is heard: every speak and stop raises a request counter, and audio arriving for an older one is
// dropped.
class EdgeTTSUtil : public SpeechSynthesis {
    Q_OBJECT

public:
    using PlayerFactory = std::function<std::unique_ptr<AudioPlayer>()>;

    static const QString defaultVoice;  // "zh-CN-YunyangNeural"
    static const QString defaultLocale; // "zh-CN", the default voice's locale
    static const QString outputFormat;  // "audio-24khz-96kbitrate-mono-mp3"

    // Audio files are written below tempRoot, in "edge_tts".
    EdgeTTSUtil(EdgeTTSSettings settings, PlayerFactory makePlayer, const QString& tempRoot,
                EdgeTTSTimings timings = {}, QObject* parent = nullptr);
    ~EdgeTTSUtil() override;

    // Makes the client the first time (the player comes with the first playback); afterwards hands the voice,
    // format and language to the client again.
    void initSetting();

    // Sets the voice and clears the language.
    void setVoice(const QString& voice);
    // Sets the language (canonicalLocale), none when that is empty.
    void setLanguage(const QString& locale);
    // Trimmed, "_" as "-".
    static QString canonicalLocale(const QString& locale);
    void setSpeechRate(double rate); // 0.5 to 2.0
    void setPitch(double pitch);     // -100 to 100 Hz
    void setVolume(double volume);   // 0 to 1, at once on the player if there is one

    QString voice() const { return _voice; }
    std::optional<QString> language() const { return _language; }
    double speechRate() const { return _speechRate; }
    double pitch() const { return _pitch; }
    double volume() const { return _volume; }
    // The rate, pitch and volume as the service takes them ("1.00", "+0Hz", "100").
    EdgeTTSProsody prosody() const;

    // Starts speakAsync.
    void speak(const QString& text) override;
    // True when playback started; false for a blank text, a request overtaken by another, or a failure (which
    // is reported).
    QCoro::Task<bool> speakAsync(QString text);
    // The audio of the text; fails with EdgeTTSError.
    QCoro::Task<QByteArray> synthesizeAsync(QString text);
    QCoro::Task<QString> getTtsAudioBase64Async(QString text);
    // Plays the audio from a temporary file, deleted once the playback completes.
    void playBytes(const QByteArray& audio);
    void playBase64(const QString& base64);
    // Stops playback and drops every request in progress.
    void stop();

    // The service's voices, kept after the first success. A failure is reported, then passed on when
    // throwOnError, else answered with no voices.
    QCoro::Task<QList<EdgeTTSVoice>> getVoicesAsync(bool throwOnError = false);
    QCoro::Task<QList<VoiceMap>> getVoiceMapsAsync(bool throwOnError = false);
    // The voices' distinct locales, sorted.
    QCoro::Task<QStringList> getLanguagesAsync();
    // A voice of that locale (exactly, else of its language), or none.
    QCoro::Task<std::optional<QString>> pickVoiceForLocaleAsync(QString locale);

    // "wav", "ogg", "webm" or "mp3", from the first bytes; "mp3" when unknown.
    static QString audioExtensionOf(const QByteArray& audio);
    QString tempDir() const { return _tempDir; }

signals:
    // A playback finished (or failed); the voice screen waits for this.
    void playbackCompleted();
    // A failure the user should see for a moment.
    void errorReported(const QString& message);

private:
    QCoro::Task<QByteArray> _synthesizeWithRetry(QString text);
    void _applyConfiguration();
    void _reportError(const std::exception_ptr& error);

    EdgeTTSSettings _settings;
    PlayerFactory _makePlayer;
    QString _tempDir;
    EdgeTTSTimings _timings;

    QString _voice = defaultVoice;
    std::optional<QString> _language;
    double _speechRate = 1.0;
    double _pitch = 0.0;
    double _volume = 1.0;
    int _requestCounter = 0;
    std::optional<QList<EdgeTTSVoice>> _voices;
    std::unique_ptr<EdgeTTSClient> _client;
    std::unique_ptr<AudioPlayer> _player;
};
