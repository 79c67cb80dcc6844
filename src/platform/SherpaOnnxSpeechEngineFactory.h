#pragma once

#include "platform/SpeechEngine.h"

#include <memory>

class SherpaOnnxLibrary;

// The detector (Silero VAD) and the recogniser (SenseVoice) of sherpa-onnx. The library and the models live
// in one folder: the library files at its top, the models below "assets/" (scripts/install-speech-models.sh
// lays it out). The folder is KELVARDESK_SPEECH_DIR when set, else "speech" beside the program.
class SherpaOnnxSpeechEngineFactory : public SpeechEngineFactory {
public:
    explicit SherpaOnnxSpeechEngineFactory(QString folder = defaultFolder());
    ~SherpaOnnxSpeechEngineFactory() override;

    static QString defaultFolder();

    void initialize() override;
    QString assetRoot() const override { return _folder; }
    std::unique_ptr<VoiceActivityDetector> createDetector(const VadConfig& config) override;
    std::unique_ptr<OfflineRecognizer> createRecognizer(const OfflineRecognizerConfig& config) override;

private:
    SherpaOnnxLibrary& library();

    QString _folder;
    std::shared_ptr<SherpaOnnxLibrary> _library;
};
