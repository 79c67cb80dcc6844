#include "ui/view_model/VoiceViewModel.h"

#include "data/repository/SettingRepository.h"
#include "data/service/EdgeTTSUtil.h"
#include "data/service/GatewayErrors.h"
#include "data/service/SpeechRecognizer.h"
#include "ui/view_model/ChatViewModel.h"
#include "ui/view_model/Notices.h"
#include "util/DetachedTask.h"
#include "util/ExceptionText.h"
#include "util/StringUtil.h"

#include <QLoggingCategory>
#include <QPointer>

namespace {
Q_LOGGING_CATEGORY(lcVoice, "VoiceScreen")
}

VoiceViewModel::VoiceViewModel(ChatViewModel& chat, SpeechRecognizer& recognizer, EdgeTTSUtil& tts,
                               SettingRepository& settings, Notices& notices, QObject* parent)
    : QObject(parent), _chat(chat), _recognizer(recognizer), _tts(tts), _settings(settings),
      _notices(notices) {
    connect(&_settings, &SettingRepository::changed, this, &VoiceViewModel::changed);
    _followRecognizer();
}

VoiceViewModel::~VoiceViewModel() {
    close();
}

bool VoiceViewModel::voicePlayOn() const {
    return _settings.isVoicePlayOn();
}

bool VoiceViewModel::showFace() const {
    return _settings.isShowFace();
}

void VoiceViewModel::open() {
    if (_open)
        return;
    _open = true;
    _connect();
    _recognizer.start(this);
}

void VoiceViewModel::close() {
    if (!_open)
        return;
    _open = false;
    _recognizer.stop(this);
    _tts.stop();
    for (const QMetaObject::Connection& c : std::as_const(_subscriptions))
        disconnect(c);
    _subscriptions.clear();
    disconnect(_playbackCompleted);
}

void VoiceViewModel::_connect() {
    _subscriptions << connect(&_chat, &ChatViewModel::pendingRunEvent, this, &VoiceViewModel::_onFinalReply)
                   << connect(&_chat, &ChatViewModel::voiceEvent, this, &VoiceViewModel::_speak);
}

// The composer's press-to-talk follows the same recogniser: what it hears while the composer owns the
// microphone is not for this screen. A phrase this screen heard is sent even when it is recognised after the
// screen closed (its last words, flushed by the stop).
void VoiceViewModel::_followRecognizer() {
    connect(&_recognizer, &SpeechRecognizer::failed, this, [this](QObject* owner, const QString& error) {
        if (owner != this || !_open)
            return;
        if (error == SpeechRecognizer::noMicrophoneText())
            emit microphoneMissing();
        else
            _notices.showError(error);
    });
    connect(&_recognizer, &SpeechRecognizer::recognized, this, [this](QObject* owner, const QString& text) {
        if (owner == this)
            _sendMessage(text);
    });
    connect(&_recognizer, &SpeechRecognizer::stateChanged, this, &VoiceViewModel::_onRecorderState);
    connect(&_recognizer, &SpeechRecognizer::ownerChanged, this, [this] {
        // Taken over by another screen: this one no longer listens until it is asked to again.
        if (_recognizer.owner() && _recognizer.owner() != this)
            _setListening(false);
    });
}

void VoiceViewModel::_onRecorderState(QObject* owner, RecorderState state) {
    if (owner != this)
        return;
    if (state == RecorderState::Recording)
        _setListening(true);
    else if (state == RecorderState::Stopped)
        _setListening(false);
}

QCoro::Task<void> VoiceViewModel::_sendMessage(QString text) {
    if (text.trimmed().isEmpty())
        co_return;
    _setThinking(true);
    QPointer<VoiceViewModel> self(this);
    try {
        // A new phrase interrupts a reply still being written.
        co_await _chat.sendInterrupting(text);
    } catch (...) {
        if (self)
            _notices.showError(gatewayErrorText(std::current_exception()));
    }
}

void VoiceViewModel::_onFinalReply(const QString& text) {
    if (text.isEmpty())
        return;
    _subtitle = text;
    emit changed();
    if (!_settings.isVoicePlayOn()) {
        _setThinking(false);
        return;
    }
    const QString cleaned = StringUtil::cleanTextForTts(text);
    if (_settings.isOpenclawTTS())
        runDetached(_chat.sendTalkSpeak(cleaned), lcVoice(), "talk.speak");
    else
        _edgeSpeak(cleaned);
}

QCoro::Task<void> VoiceViewModel::_edgeSpeak(QString text) {
    QPointer<VoiceViewModel> self(this);
    QString audio;
    try {
        audio = co_await _tts.getTtsAudioBase64Async(text);
    } catch (...) {
        qCDebug(lcVoice).noquote() << "Edge TTS 合成失败: " + exceptionText(std::current_exception(), {});
        co_return;
    }
    if (self)
        _speak(audio);
}

// Audio that arrives after the screen has closed touches nothing. The recogniser is paused and resumed only
// while this screen owns it, so a reply never silences the composer's press-to-talk.
void VoiceViewModel::_speak(const QString& audioBase64) {
    if (!_open)
        return;
    if (!_settings.isVoicePlayOn()) {
        _setThinking(false);
        return;
    }
    if (!_playbackCompleted)
        _playbackCompleted =
            connect(&_tts, &EdgeTTSUtil::playbackCompleted, this, [this] { _recognizer.resume(this); });
    // Unless the user may talk over the reply, the recogniser must not hear it.
    if (!_settings.isTTSAbort())
        _recognizer.pause(this);
    _setThinking(false);
    _tts.playBase64(audioBase64);
    if (_settings.isShowFace())
        runDetached(_avatar.speakEncodedAudio(QStringLiteral("data:audio/mpeg;base64,") + audioBase64),
                    lcVoice(), "avatar");
}

void VoiceViewModel::toggleSpeaker() {
    if (!_settings.switchVoicePlay()) {
        _tts.stop();
        _recognizer.resume(this);
    }
}

void VoiceViewModel::toggleSubtitles() {
    _subtitlesOn = !_subtitlesOn;
    emit changed();
}

void VoiceViewModel::toggleFace() {
    _settings.switchShowFace();
}

void VoiceViewModel::toggleMicrophone() {
    if (_listening) {
        _recognizer.stop(this);
        _setListening(false);
    } else {
        _recognizer.start(this);
        _setListening(true);
    }
}

void VoiceViewModel::_setThinking(bool thinking) {
    if (_thinking == thinking)
        return;
    _thinking = thinking;
    emit changed();
}

void VoiceViewModel::_setListening(bool listening) {
    if (_listening == listening)
        return;
    _listening = listening;
    emit changed();
}
