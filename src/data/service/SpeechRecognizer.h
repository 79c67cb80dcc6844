#pragma once

#include "platform/MicrophoneRecorder.h"
#include "platform/SpeechEngine.h"
#include "util/AudioSamples.h"
#include "util/Completion.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

// The application's one speech recogniser: records the microphone at 16 kHz mono, cuts the stream into
// utterances with the voice-activity detector and recognises each one offline. Detection and recognition run
// on a worker thread of their own, so the window stays smooth; phrases come back on this object's thread, in
// the order they were spoken.
//
// Any number of screens follow it (the composer's press-to-talk, the voice screens), but the microphone has
// one owner at a time: the screen that started recording. Every signal names the owner it is meant for, and
// a screen heeds only what names it: a phrase goes to whoever owned the microphone when it was spoken, even
// when it is recognised after a hand-over. A start by another screen takes the microphone over (the user
// just asked that screen to listen): the previous owner gets the speech it was still hearing, then learns
// from ownerChanged that the microphone is no longer its. Only the owner stops, pauses or resumes it.
// Failures never reach the callers as exceptions: they are reported to the owner as Chinese texts.
class SpeechRecognizer : public QObject {
    Q_OBJECT

public:
    // What a start reports when no microphone is there; screens tell it apart from other failures.
    static QString noMicrophoneText();
    static constexpr int sampleRate = 16000;
    static constexpr int windowSize = 512;
    static constexpr int bufferCapacity = 30 * sampleRate;

    SpeechRecognizer(std::unique_ptr<MicrophoneRecorder> recorder,
                     std::unique_ptr<SpeechEngineFactory> engines, QString supportFolder,
                     QObject* parent = nullptr);
    ~SpeechRecognizer() override;

    // Never fails; a failure is reported and kept for start. Runs once: later calls return at once.
    QCoro::Task<void> initAsync();
    void init();
    // True once init has finished, also after a failure.
    bool isInitialized() const;
    // Who records now: the screen whose start came last, until it stops; none before and after.
    QObject* owner() const { return _owner; }
    // Makes owner the owner and records for it. True when recording runs (or already ran) for it; false, with
    // the reason reported to it, when it cannot start, or when it stopped or went before recording began.
    QCoro::Task<bool> startAsync(QObject* owner);
    void start(QObject* owner);
    // Only from the owner: lets go of the microphone, stops recording and delivers the last phrases to it,
    // none filtered out.
    QCoro::Task<void> stopAsync(QObject* owner);
    void stop(QObject* owner);
    // Only from the owner.
    void pause(QObject* owner);
    void resume(QObject* owner);

signals:
    void ownerChanged();
    // A phrase heard while owner had the microphone.
    void recognized(QObject* owner, const QString& text);
    // Why owner's recording cannot go on or could not start.
    void failed(QObject* owner, const QString& message);
    // The microphone changed state while owner had it.
    void stateChanged(QObject* owner, RecorderState state);

private:
    QCoro::Task<void> _createEngines();
    void _setOwner(QObject* owner);
    QCoro::Task<void> _stopAndFlush(QPointer<QObject> heardBy);
    void _onRecorderStateChanged(RecorderState state);
    void _handleChunk(const QByteArray& pcm);
    void _deliver(QObject* heardBy, const QStringList& texts, bool whileRecording);
    bool _isEncoderSupported();
    void _reportError(QObject* owner, const QString& message, const QString& error = {});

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

    QPointer<QObject> _owner;

    // One thread, so that windows are detected and utterances recognised in the order they were recorded.
    // Last member: it is destroyed first, waiting for the work that still uses the detector and the
    // recogniser.
    QThreadPool _worker;
};
