#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

enum class RecorderState { Recording, Paused, Stopped };

// The encoders a recorder may be asked about, in the order they are listed when 16-bit PCM is missing.
enum class AudioEncoder { AacLc, AacEld, AacHe, AmrNb, AmrWb, Opus, Flac, Wav, Pcm16bits };

struct RecordConfig {
    AudioEncoder encoder = AudioEncoder::Pcm16bits;
    int bitRate = 128000;
    int sampleRate = 16000;
    int numChannels = 1;
    bool autoGain = false;
    bool echoCancel = false;
    bool noiseSuppress = false;
};

// The microphone, streamed as raw little-endian 16-bit PCM. Chunks and state changes arrive on the thread the
// recorder lives on, in order.
class MicrophoneRecorder : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool hasPermission() = 0;
    // The input devices' names; throws when the system cannot list them.
    virtual QStringList listInputDevices() = 0;
    virtual bool isEncoderSupported(AudioEncoder encoder) = 0;
    // Starts streaming; throws when the recording cannot start. A recording that starts and then fails (a
    // missing or busy device) reports Stopped.
    virtual void startStream(const RecordConfig& config) = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual bool isRecording() const = 0;
    virtual bool isPaused() const = 0;

signals:
    void stateChanged(RecorderState state);
    void chunkReceived(const QByteArray& pcm);
    // The stream of one recording has ended.
    void streamEnded();
};
