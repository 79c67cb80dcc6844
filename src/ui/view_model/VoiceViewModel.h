#pragma once

#include "ui/view_model/Live2dController.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

class ChatViewModel;
class EdgeTTSUtil;
class Notices;
class SettingRepository;
class SpeechRecognizer;
enum class RecorderState;

// One voice conversation screen (the "/voice" page or the chat screen's voice panel): every phrase the
// recogniser hears goes to the agent, every final reply is spoken (by the read-aloud service or the
// gateway) and shown as the subtitle, the avatar gets the same audio. While a reply is spoken the microphone
// is paused unless the user may talk over it.
class VoiceViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool listening READ listening NOTIFY changed)
    Q_PROPERTY(bool thinking READ thinking NOTIFY changed)
    Q_PROPERTY(bool subtitlesOn READ subtitlesOn NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool voicePlayOn READ voicePlayOn NOTIFY changed)
    Q_PROPERTY(bool showFace READ showFace NOTIFY changed)
    Q_PROPERTY(Live2dController* avatar READ avatar CONSTANT)

public:
    // The recogniser's text for a machine without a usable microphone; the screen answers it with a dialog.

    VoiceViewModel(ChatViewModel& chat, SpeechRecognizer& recognizer, EdgeTTSUtil& tts,
                   SettingRepository& settings, Notices& notices, QObject* parent = nullptr);
    ~VoiceViewModel() override;

    bool listening() const { return _listening; }
    bool thinking() const { return _thinking; }
    bool subtitlesOn() const { return _subtitlesOn; }
    QString subtitle() const { return _subtitle; }
    bool voicePlayOn() const;
    bool showFace() const;
    Live2dController* avatar() { return &_avatar; }

    // Called once the screen is on screen: follows the replies and the recogniser, and starts listening
    // (taking the microphone over from the composer if it records).
    Q_INVOKABLE void open();
    // Stops listening and speaking and lets go of the replies. Also done when the object goes.
    Q_INVOKABLE void close();

    // The four round buttons.
    Q_INVOKABLE void toggleSpeaker();
    Q_INVOKABLE void toggleSubtitles();
    Q_INVOKABLE void toggleFace();
    Q_INVOKABLE void toggleMicrophone();

signals:
    void changed();
    // The recogniser found no microphone: the screen shows the microphone dialog.
    void microphoneMissing();

private:
    void _connect();
    void _followRecognizer();
    QCoro::Task<void> _sendMessage(QString text);
    void _onFinalReply(const QString& text);
    QCoro::Task<void> _edgeSpeak(QString text);
    void _speak(const QString& audioBase64);
    void _onRecorderState(QObject* owner, RecorderState state);
    void _setThinking(bool thinking);
    void _setListening(bool listening);

    ChatViewModel& _chat;
    SpeechRecognizer& _recognizer;
    EdgeTTSUtil& _tts;
    SettingRepository& _settings;
    Notices& _notices;
    Live2dController _avatar;

    bool _open = false;
    bool _listening = false;
    bool _thinking = false;
    bool _subtitlesOn = true;
    QString _subtitle;
    QList<QMetaObject::Connection> _subscriptions;
    QMetaObject::Connection _playbackCompleted;
};
