/*
 * Drives speech synthesis through an EdgeTTSClient made by initSetting, and plays the returned
 * audio through an AudioPlayer that the factory makes at the first playback. Voice and language
 * live here and are handed to the client whenever they change, while rate, pitch and volume are
 * read into a prosody at the start of each synthesis. speakAsync stops current playback, takes a
 * fresh request counter value, and after the retrying synthesis plays the audio only if no later
 * speak or stop has raised the counter. Failures become a message in _reportError, which logs it
 * and emits errorReported.
 */
#include "data/service/EdgeTTSUtil.h"

#include "platform/AudioPlayer.h"
#include "platform/EdgeTTSError.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <QCoreApplication>

const QString EdgeTTSUtil::defaultVoice = QStringLiteral("zh-CN-YunyangNeural");
// section with 0 and 1 keeps the first two dash-separated fields of the default voice, so
// "zh-CN-YunyangNeural" gives "zh-CN".
const QString EdgeTTSUtil::defaultLocale = EdgeTTSUtil::defaultVoice.section(QLatin1Char('-'), 0, 1);
const QString EdgeTTSUtil::outputFormat = QStringLiteral("audio-24khz-96kbitrate-mono-mp3");

namespace {
// Error codes a retry cannot change: _synthesizeWithRetry rethrows these at once instead of
// waiting and trying again.
bool isFinal(const QString& code) {
    return code == QLatin1String("invalid_voice_locale") || code == QLatin1String("invalid_voice") ||
           code == QLatin1String("empty_text");
}

// Thrown by synthesizeAsync for a blank text; "empty_text" is one of the final codes, so it is
// never retried.
EdgeTTSError emptyText() {
    return EdgeTTSError(QStringLiteral("empty_text"), QCoreApplication::translate("EdgeTTSUtil", "合成文本为空。"));
}
} // namespace

EdgeTTSUtil::EdgeTTSUtil(EdgeTTSSettings settings, PlayerFactory makePlayer, const QString& tempRoot,
                         EdgeTTSTimings timings, QObject* parent)
    : SpeechSynthesis(parent), _settings(std::move(settings)), _makePlayer(std::move(makePlayer)),
      _tempDir(tempRoot + QStringLiteral("/edge_tts")), _timings(timings) {}

EdgeTTSUtil::~EdgeTTSUtil() = default;

void EdgeTTSUtil::initSetting() {
    // Only the first call constructs the client, with the voice and language current at that
    // moment; later calls keep the same client.
    if (!_client)
        _client = std::make_unique<EdgeTTSClient>(_settings, _voice, _language.value_or(QString()));
    // Runs on every call, so calling initSetting again re-sends voice, format and language to an
    // existing client.
    _applyConfiguration();
}

void EdgeTTSUtil::_applyConfiguration() {
    // Before the client exists the settings are only stored here; initSetting hands them over when
    // it makes the client.
    if (_client)
        _client->configure(
            {.voice = _voice, .outputFormat = outputFormat, .language = _language.value_or(QString())});
}

void EdgeTTSUtil::setVoice(const QString& voice) {
    _voice = voice;
    // A new voice drops any language set before; setLanguage must be called after setVoice to keep
    // one.
    _language.reset();
    _applyConfiguration();
}

QString EdgeTTSUtil::canonicalLocale(const QString& locale) {
    return locale.trimmed().replace(QLatin1Char('_'), QLatin1Char('-'));
}

void EdgeTTSUtil::setLanguage(const QString& locale) {
    const QString canonical = canonicalLocale(locale);
    // A blank or whitespace-only locale means no language, which the client then receives as an
    // empty string.
    _language = canonical.isEmpty() ? std::nullopt : std::optional<QString>(canonical);
    _applyConfiguration();
}

void EdgeTTSUtil::setSpeechRate(double rate) {
    // Out-of-range values are clamped, not rejected: 3.0 becomes 2.0 and 0.1 becomes 0.5.
    _speechRate = std::clamp(rate, 0.5, 2.0);
}

void EdgeTTSUtil::setPitch(double pitch) {
    _pitch = std::clamp(pitch, -100.0, 100.0);
}

void EdgeTTSUtil::setVolume(double volume) {
    _volume = std::clamp(volume, 0.0, 1.0);
    // Volume is the only setting applied to a live player; rate and pitch take effect with the
    // next synthesis.
    if (_player)
        _player->setVolume(_volume);
}

EdgeTTSProsody EdgeTTSUtil::prosody() const {
    const long pitch = std::lround(_pitch); // halves away from zero
    // Worked values: rate 1.0 gives "1.00", pitch 12.5 gives "+13Hz", pitch -3.4 gives "-3Hz",
    // volume 0.75 gives "75".
    return {.rate = QString::number(_speechRate, 'f', 2),
            .pitch = pitch == 0 ? QStringLiteral("+0Hz")
                                : QStringLiteral("%1%2Hz")
                                      .arg(pitch > 0 ? QLatin1Char('+') : QLatin1Char('-'))
                                      .arg(std::labs(pitch)),
            .volume = QString::number(std::lround(_volume * 100))};
}

// The text is taken by value into the lambda coroutine, so it outlives the caller's reference; the
// returned task is dropped.
void EdgeTTSUtil::speak(const QString& text) {
    // speakAsync reports its own failures; nothing is left to catch.
    [](EdgeTTSUtil* self, QString t) -> QCoro::Task<void> { co_await self->speakAsync(std::move(t)); }(this,
                                                                                                       text);
}

QCoro::Task<bool> EdgeTTSUtil::speakAsync(QString text) {
    const QString trimmed = text.trimmed();
    // A blank text returns false before stop is called, so any current playback keeps going.
    if (trimmed.isEmpty())
        co_return false;
    // stop already raises the counter; the value taken on the next line is the one this request
    // owns.
    stop();
    const int request = ++_requestCounter;
    // After each suspension the QPointer tells whether this object was destroyed meanwhile;
    // members are touched only while it is alive.
    QPointer<EdgeTTSUtil> self(this);
    std::exception_ptr failure;
    try {
        const QByteArray audio = co_await _synthesizeWithRetry(trimmed);
        // A later speak or stop changed the counter while synthesis ran, so this audio is dropped
        // without a report and false is returned.
        if (!self || _requestCounter != request)
            co_return false;
        playBytes(audio);
        co_return true;
    } catch (...) {
        // The exception is kept so it can be reported after the catch block, and only if the
        // object still exists.
        failure = std::current_exception();
    }
    if (self)
        _reportError(failure);
    co_return false;
}

QCoro::Task<QByteArray> EdgeTTSUtil::synthesizeAsync(QString text) {
    const QString trimmed = text.trimmed();
    // Unlike speakAsync, a blank text is an error here, thrown as the "empty_text" EdgeTTSError.
    if (trimmed.isEmpty())
        throw emptyText();
    co_return co_await _synthesizeWithRetry(trimmed);
}

QCoro::Task<QString> EdgeTTSUtil::getTtsAudioBase64Async(QString text) {
    const QByteArray audio = co_await synthesizeAsync(std::move(text));
    // Base64 output is plain ASCII, so fromLatin1 converts it without loss.
    const QString base64 = QString::fromLatin1(audio.toBase64());
    qDebug().noquote() << "Edge TTS 音频已转换为 base64，长度: " + QString::number(base64.size());
    co_return base64;
}

QCoro::Task<QByteArray> EdgeTTSUtil::_synthesizeWithRetry(QString text) {
    if (!_client)
        initSetting();
    // Prosody is captured once, so every attempt of one request uses the same rate, pitch and
    // volume even if setters run during the waits.
    const EdgeTTSProsody prosody = this->prosody();
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            co_return co_await _client->synthesizeAsync(text, prosody);
        } catch (const EdgeTTSError& e) {
            if (isFinal(e.code()))
                throw;
            // Any other EdgeTTSError is treated as passing and retried.
            failure = std::current_exception();
        } catch (const std::exception&) {
            failure = std::current_exception();
        } catch (...) {
            // Non-standard exceptions are replaced by a "synthesis_failed" EdgeTTSError so
            // _reportError always finds a message.
            failure = std::make_exception_ptr(
                EdgeTTSError(QStringLiteral("synthesis_failed"), tr("合成失败：未知错误")));
        }
        // With the default retries of 2: attempt 1 fails and waits 400 ms, attempt 2 fails and
        // waits 800 ms, attempt 3 fails and, since 3 > 2, its error is thrown.
        if (attempt > _timings.retries)
            std::rethrow_exception(failure);
        co_await QCoro::sleepFor(_timings.retryDelay * attempt);
    }
}

QString EdgeTTSUtil::audioExtensionOf(const QByteArray& audio) {
    // Only the first four bytes are checked, against three known signatures; everything else falls
    // through to "mp3".
    if (audio.startsWith("RIFF"))
        return QStringLiteral("wav");
    if (audio.startsWith("OggS"))
        return QStringLiteral("ogg");
    if (audio.startsWith("\x1A\x45\xDF\xA3"))
        return QStringLiteral("webm");
    // MP3 (an ID3 tag or a frame sync) and anything unknown: the service sends MP3.
    return QStringLiteral("mp3");
}

void EdgeTTSUtil::playBytes(const QByteArray& audio) {
    // Empty audio plays nothing and emits no signal.
    if (audio.isEmpty())
        return;
    // Made at the first playback: the media backend behind a player is large, and many runs never speak.
    if (!_player) {
        _player = _makePlayer();
        // Connected once, when the player is created, so playbackCompleted is forwarded for every
        // later playback.
        connect(_player.get(), &AudioPlayer::completed, this, &EdgeTTSUtil::playbackCompleted);
    }
    // Stopping first ends any sound still playing before the new file starts.
    _player->stop();
    _player->setVolume(_volume);
    QDir().mkpath(_tempDir);
    // The name carries the current milliseconds since the epoch and the detected extension, such
    // as "edge_tts_play_<ms>.mp3".
    const QString path = QStringLiteral("%1/edge_tts_play_%2.%3")
                             .arg(_tempDir)
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(audioExtensionOf(audio));
    QFile file(path);
    // A short write or failed flush counts as a failure too: the error is reported and nothing is
    // played.
    if (!file.open(QIODevice::WriteOnly) || file.write(audio) != audio.size() || !file.flush()) {
        _reportError(std::make_exception_ptr(
            EdgeTTSError(QStringLiteral("write_failed"),
                         tr("无法写入临时音频文件：%1").arg(file.errorString()))));
        return;
    }
    file.close();
    // The single-shot connection removes the file at the next completion and then disconnects
    // itself.
    connect(
        _player.get(), &AudioPlayer::completed, this, [path] { QFile::remove(path); },
        Qt::SingleShotConnection);
    _player->play(path);
}

void EdgeTTSUtil::playBase64(const QString& base64) {
    if (!base64.isEmpty())
        playBytes(QByteArray::fromBase64(base64.toLatin1()));
}

void EdgeTTSUtil::stop() {
    // Raising the counter makes every speakAsync still waiting on synthesis drop its audio when it
    // arrives.
    ++_requestCounter;
    if (_player)
        _player->stop();
}

QCoro::Task<QList<EdgeTTSVoice>> EdgeTTSUtil::getVoicesAsync(bool throwOnError) {
    // A copy: QCoro moves from any non-const value handed to co_return, the cache included.
    if (_voices)
        co_return QList<EdgeTTSVoice>(*_voices);
    if (!_client)
        initSetting();
    QPointer<EdgeTTSUtil> self(this);
    std::exception_ptr failure;
    try {
        QList<EdgeTTSVoice> voices = co_await _client->listVoicesAsync();
        // Only a success fills the cache, so after a failure the next call asks the service again.
        if (self)
            _voices = voices;
        co_return voices;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        _reportError(failure);
    if (throwOnError)
        std::rethrow_exception(failure);
    // Falls back to a list cached by another call that succeeded in the meantime, else to an empty
    // list.
    co_return self&& _voices ? *_voices : QList<EdgeTTSVoice>{};
}

QCoro::Task<QList<VoiceMap>> EdgeTTSUtil::getVoiceMapsAsync(bool throwOnError) {
    // Each voice becomes a map in which shortName serves as both "name" and "identifier".
    QList<VoiceMap> maps;
    for (const EdgeTTSVoice& v : co_await getVoicesAsync(throwOnError))
        maps << VoiceMap{{QStringLiteral("name"), v.shortName},
                         {QStringLiteral("locale"), v.locale},
                         {QStringLiteral("gender"), v.gender},
                         {QStringLiteral("identifier"), v.shortName},
                         {QStringLiteral("friendly_name"), v.friendlyName},
                         {QStringLiteral("status"), v.status}};
    co_return maps;
}

QCoro::Task<QStringList> EdgeTTSUtil::getLanguagesAsync() {
    QStringList languages;
    QSet<QString> seen;
    for (const EdgeTTSVoice& v : co_await getVoicesAsync()) {
        const QString locale = v.locale.trimmed();
        // The duplicate key is lowercased with "_" as "-", so "en_US" and "en-us" count once; the
        // first spelling met is the one kept.
        const QString same = locale.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
        if (locale.isEmpty() || seen.contains(same))
            continue;
        seen.insert(same);
        languages << locale;
    }
    languages.sort();
    co_return languages;
}

QCoro::Task<std::optional<QString>> EdgeTTSUtil::pickVoiceForLocaleAsync(QString locale) {
    const QString wanted = TtsVoiceUtil::normalizeLocale(locale);
    // An empty normalized locale picks nothing, without fetching the voices.
    if (wanted.isEmpty())
        co_return std::nullopt;
    const QList<EdgeTTSVoice> voices = co_await getVoicesAsync();
    // Two passes: an exact match on the normalized locale first, and only when none matches, the
    // first voice accepted by localeMatches; list order decides between candidates.
    for (const EdgeTTSVoice& v : voices)
        if (TtsVoiceUtil::normalizeLocale(v.locale) == wanted)
            co_return v.shortName;
    for (const EdgeTTSVoice& v : voices)
        if (TtsVoiceUtil::localeMatches(v.locale, wanted))
            co_return v.shortName;
    co_return std::nullopt;
}

void EdgeTTSUtil::_reportError(const std::exception_ptr& error) {
    QString message;
    try {
        // Rethrowing inside the try is how the stored exception's type is recovered for the
        // catches below.
        std::rethrow_exception(error);
    } catch (const EdgeTTSError& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = tr("未知错误");
    }
    qDebug().noquote() << "Edge TTS 出错: " + message;
    emit errorReported(message);
}
