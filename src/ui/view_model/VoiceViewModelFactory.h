#pragma once

#include <QObject>

class ChatViewModel;
class EdgeTTSUtil;
class Notices;
class SettingRepository;
class SpeechRecognizer;
class VoiceViewModel;

Q_MOC_INCLUDE("ui/view_model/VoiceViewModel.h")

// Makes the view model of each voice screen from the app's single services, which screens cannot reach.
class VoiceViewModelFactory : public QObject {
    Q_OBJECT

public:
    VoiceViewModelFactory(ChatViewModel& chat, SpeechRecognizer& recognizer, EdgeTTSUtil& tts,
                          SettingRepository& settings, Notices& notices, QObject* parent = nullptr);

    // A new view model owned by owner (the screen), so that it goes when the screen goes.
    Q_INVOKABLE VoiceViewModel* create(QObject* owner);

private:
    ChatViewModel& _chat;
    SpeechRecognizer& _recognizer;
    EdgeTTSUtil& _tts;
    SettingRepository& _settings;
    Notices& _notices;
};
