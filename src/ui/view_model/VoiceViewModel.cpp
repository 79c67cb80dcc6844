#include "ui/view_model/VoiceViewModel.h"

#include "data/repository/SettingRepository.h"
#include "data/service/ASRUtil.h"
#include "data/service/EdgeTTSUtil.h"
#include "data/service/GatewayErrors.h"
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

const QString VoiceViewModel::kNoMicrophoneText = QStringLiteral("未检测到可用麦克风输入设备");

VoiceViewModel::VoiceViewModel(ChatViewModel& chat, ASRUtil& asr, EdgeTTSUtil& tts,
                               SettingRepository& settings, Notices& notices, QObject* parent)
    : QObject(parent), _chat(chat), _asr(asr), _tts(tts), _settings(settings), _notices(notices) {
    connect(&_settings, &SettingRepository::changed, this, &VoiceViewModel::changed);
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
    _initTalk();
}

void VoiceViewModel::close() {
    if (!_open)
        return;
    _open = false;
    _asr.stop();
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

// The recogniser keeps the callbacks of whoever registered last, possibly past this screen's end: they hold
// this object only weakly.
void VoiceViewModel::_initTalk() {
    QPointer<VoiceViewModel> self(this);
    _asr.setCallbacks(
        [self](const QString& error) {
            if (!self || !self->_open)
                return;
            if (error == kNoMicrophoneText)
                emit self->microphoneMissing();
            else
                self->_notices.showError(error);
        },
        [self](const QString& text) {
            if (self)
                self->_sendMessage(text);
        },
        [self](RecorderState state) {
            if (self)
                self->_onRecorderState(state);
        },
        [self] {
            if (self)
                emit self->changed();
        });
    _asr.start();
}

void VoiceViewModel::_onRecorderState(RecorderState state) {
    if (state == RecorderState::Recording)
        _setListening(true);
    else if (state == RecorderState::Stopped)
        _setListening(false);
}

QCoro::Task<void> VoiceViewModel::_sendMessage(QString text) {
    if (text.trimmed().isEmpty())
        co_return;
    _setThinking(true);
    // A new phrase interrupts a reply still being written.
    runDetached(_chat.abortMessage(), lcVoice(), "abort");
    QPointer<VoiceViewModel> self(this);
    try {
        co_await _chat.sendChatMessage(text);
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

// Audio that arrives after the screen has closed touches nothing: pausing the recogniser then would silence
// whoever took it over (the composer's press-to-talk), and no playback would come to resume it.
void VoiceViewModel::_speak(const QString& audioBase64) {
    if (!_open)
        return;
    if (!_settings.isVoicePlayOn()) {
        _setThinking(false);
        return;
    }
    if (!_playbackCompleted)
        _playbackCompleted = connect(&_tts, &EdgeTTSUtil::playbackCompleted, this, [this] { _asr.resume(); });
    // Unless the user may talk over the reply, the recogniser must not hear it.
    if (!_settings.isTTSAbort())
        _asr.pause();
    _setThinking(false);
    _tts.playBase64(audioBase64);
    if (_settings.isShowFace())
        runDetached(_avatar.speakEncodedAudio(QStringLiteral("data:audio/mpeg;base64,") + audioBase64),
                    lcVoice(), "avatar");
}

void VoiceViewModel::toggleSpeaker() {
    if (!_settings.switchVoicePlay()) {
        _tts.stop();
        _asr.resume();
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
        _asr.stop();
        _setListening(false);
    } else {
        _asr.start();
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
