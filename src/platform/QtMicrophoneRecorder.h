#pragma once

#include "platform/MicrophoneRecorder.h"

#include <QPointer>
#include <memory>
#include <optional>

class QAudioSource;
class QIODevice;

// The system's default microphone through Qt Multimedia, read as it fills.
class QtMicrophoneRecorder : public MicrophoneRecorder {
    Q_OBJECT

public:
    explicit QtMicrophoneRecorder(QObject* parent = nullptr);
    ~QtMicrophoneRecorder() override;

    // Qt 6.4 has no permission API; where the system refuses, the recording stops by itself.
    bool hasPermission() override { return true; }
    QStringList listInputDevices() override;
    // Only raw 16-bit PCM: nothing here encodes.
    bool isEncoderSupported(AudioEncoder encoder) override;
    void startStream(const RecordConfig& config) override;
    void stop() override;
    void pause() override;
    void resume() override;
    bool isRecording() const override { return _state == RecorderState::Recording; }
    bool isPaused() const override { return _state == RecorderState::Paused; }

private:
    void _report(RecorderState state);

    std::unique_ptr<QAudioSource> _source;
    QPointer<QIODevice> _stream;
    std::optional<RecorderState> _state;
};
