#pragma once

#include "platform/MicrophoneRecorder.h"
#include "platform/SpeechEngine.h"
#include "util/AudioSamples.h"
#include "util/Completion.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

// The application's one speech recogniser: records the microphone at 16 kHz mono, cuts the stream into
// utterances with the voice-activity detector and recognises each one offline, handing every phrase to the
// callbacks registered last (the composer's press-to-talk or the voice screen). Detection and recognition run
// on a worker thread of their own, so the window stays smooth; phrases come back on this object's thread, in
// the order they were spoken. Failures never reach the callers: they go to the error callback as Chinese
// texts.
class ASRUtil : public QObject {
    Q_OBJECT

public:
    using TextCallback = std::function<void(const QString&)>;
    using StateCallback = std::function<void(RecorderState)>;

    static constexpr int sampleRate = 16000;
    static constexpr int windowSize = 512;
    static constexpr int bufferCapacity = 30 * sampleRate;

    ASRUtil(std::unique_ptr<MicrophoneRecorder> recorder, std::unique_ptr<SpeechEngineFactory> engines,
            QString supportFolder, QObject* parent = nullptr);
    ~ASRUtil() override;

    // Never fails; a failure is reported and kept for start. Runs once: later calls return at once.
    QCoro::Task<void> initAsync();
    void init();
    // True once init has finished, also after a failure.
    bool isInitialized() const;
    // Replaces all four callbacks; an omitted one becomes none.
    void setCallbacks(TextCallback onError, TextCallback onResult, StateCallback onStateChanged = {},
                      std::function<void()> initCallback = {});
    // True when recording runs (or already ran); false, with the reason reported, when it cannot start.
    QCoro::Task<bool> startAsync();
    void start();
    // Stops recording and delivers the last phrases, none filtered out.
    QCoro::Task<void> stopAsync();
    void stop();
    void pause();
    void resume();

private:
    QCoro::Task<void> _createEngines();
    void _onRecorderStateChanged(RecorderState state);
    void _handleChunk(const QByteArray& pcm);
    void _deliver(const QStringList& texts, bool whileRecording);
    bool _isEncoderSupported();
    void _reportError(const QString& message, const QString& error = {});

    std::unique_ptr<MicrophoneRecorder> _recorder;
    std::unique_ptr<SpeechEngineFactory> _engines;
    QString _supportFolder;

    Completion<> _initialization;
    bool _initializing = false;
    std::optional<QString> _initError;
    VadConfig _vadConfig;
    // Used only on the worker thread once made.
    std::shared_ptr<VoiceActivityDetector> _detector;
    std::shared_ptr<OfflineRecognizer> _recognizer;
    std::unique_ptr<SampleRingBuffer> _buffer;

    std::optional<RecorderState> _recorderState;
    bool _recordingStarted = false;
    bool _audioReceived = false;
    bool _stopRequested = false;
    bool _deviceErrorReported = false;
    bool _starting = false;

    TextCallback _onError;
    TextCallback _onResult;
    StateCallback _onStateChanged;
    std::function<void()> _initCallback;

    // One thread, so that windows are detected and utterances recognised in the order they were recorded.
    // Last member: it is destroyed first, waiting for the work that still uses the detector and the
    // recogniser.
    QThreadPool _worker;
};
