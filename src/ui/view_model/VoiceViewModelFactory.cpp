/*
 * Hands each new VoiceViewModel the five service references this factory was given when it was
 * built.
 */
#include "ui/view_model/VoiceViewModelFactory.h"

#include "ui/view_model/VoiceViewModel.h"

#include <QQmlEngine>

VoiceViewModelFactory::VoiceViewModelFactory(ChatViewModel& chat, SpeechRecognizer& recognizer,
                                             EdgeTTSUtil& tts, SettingRepository& settings, Notices& notices,
                                             QObject* parent)
    : QObject(parent), _chat(chat), _recognizer(recognizer), _tts(tts), _settings(settings),
      _notices(notices) {}

VoiceViewModel* VoiceViewModelFactory::create(QObject* owner) {
    auto* viewModel = new VoiceViewModel(_chat, _recognizer, _tts, _settings, _notices, owner);
    // C++ ownership keeps QML's garbage collector from deleting the returned object; it is freed
    // only with its Qt parent, owner.
    QQmlEngine::setObjectOwnership(viewModel, QQmlEngine::CppOwnership);
    return viewModel;
}
