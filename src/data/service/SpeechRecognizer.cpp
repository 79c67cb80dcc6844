/*
 * Turns microphone audio into recognized text for one owning QObject at a time. It owns a
 * MicrophoneRecorder, loads a voice activity detector and an offline recognizer once on a
 * single-thread pool, and feeds them PCM chunks in fixed windows. Every engine call runs on that
 * one worker thread and is therefore serialised; results come back to this object's thread through
 * queued invocations. start takes the microphone over, first stopping and flushing the previous
 * owner's speech, while stop, pause and resume act only for the current owner. An initialization
 * failure is stored and reported when someone next tries to start.
 */
#include "data/service/SpeechRecognizer.h"

#include "util/AssetFile.h"
#include "util/DetachedTask.h"
#include "util/ExceptionText.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <exception>
#include <variant>

namespace {
Q_LOGGING_CATEGORY(lcAsr, "SpeechRecognizer")

const QString kVadAsset = QStringLiteral("assets/silero_vad.onnx");
// These model files are copied out of the asset root into the support folder before the engines
// load them.
const QString kModelAsset = QStringLiteral("assets/senseVoice/model.int8.onnx");
const QString kTokensAsset = QStringLiteral("assets/senseVoice/tokens.txt");
const QString kLexiconAsset = QStringLiteral("assets/hr/lexicon.txt");
const QString kRuleFstAsset = QStringLiteral("assets/hr/replace.fst");

const QString kFillerWord = QStringLiteral("嗯");

// Gives the message of a captured exception, or "unknown error" when it carries none.
QString textOf(const std::exception_ptr& error) {
    return exceptionText(error, QStringLiteral("unknown error"));
}

// Runs work on the worker thread; the coroutine resumes on context's thread with its value or its error.
template <typename T>
QCoro::Task<T> onWorker(QThreadPool& worker, QObject* context, std::function<T()> work) {
    // The result sits in an optional so T needs no default constructor. It is dereferenced only
    // when nothing was caught, and in that case work() has always set it.
    Completion<T> done;
    worker.start([done, context, work = std::move(work)]() mutable {
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value = work();
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            context,
            [done, value = std::move(value), error]() mutable {
                if (error)
                    done.fail(error);
                else
                    done.complete(std::move(*value));
            },
            Qt::QueuedConnection);
    });
    // Suspends until the queued lambda completes or fails done on the context's thread.
    co_return co_await done;
}

// Recognises and removes every complete utterance the detector holds.
QStringList recognizeSegments(VoiceActivityDetector& detector, OfflineRecognizer& recognizer) {
    QStringList texts;
    // Drains segments in order: each one is recognised at sampleRate and then popped, so the
    // detector is empty on return.
    while (!detector.empty()) {
        const SpeechSegment segment = detector.front();
        texts << recognizer.recognize(segment.samples, SpeechRecognizer::sampleRate);
        detector.pop();
    }
    return texts;
}

// Used only to log which encoders the platform offers.
QString encoderName(AudioEncoder encoder) {
    switch (encoder) {
    case AudioEncoder::AacLc:
        return QStringLiteral("aacLc");
    case AudioEncoder::AacEld:
        return QStringLiteral("aacEld");
    case AudioEncoder::AacHe:
        return QStringLiteral("aacHe");
    case AudioEncoder::AmrNb:
        return QStringLiteral("amrNb");
    case AudioEncoder::AmrWb:
        return QStringLiteral("amrWb");
    case AudioEncoder::Opus:
        return QStringLiteral("opus");
    case AudioEncoder::Flac:
        return QStringLiteral("flac");
    case AudioEncoder::Wav:
        return QStringLiteral("wav");
    case AudioEncoder::Pcm16bits:
        return QStringLiteral("pcm16bits");
    }
    return {};
}

// Used only for the state log line.
QString stateName(RecorderState state) {
    switch (state) {
    case RecorderState::Recording:
        return QStringLiteral("record");
    case RecorderState::Paused:
        return QStringLiteral("pause");
    case RecorderState::Stopped:
        return QStringLiteral("stop");
    }
    return {};
}
} // namespace

QString SpeechRecognizer::noMicrophoneText() {
    return tr("未检测到可用麦克风输入设备");
}

SpeechRecognizer::SpeechRecognizer(std::unique_ptr<MicrophoneRecorder> recorder,
                                   std::unique_ptr<SpeechEngineFactory> engines, QString supportFolder,
                                   QObject* parent)
    : QObject(parent), _recorder(std::move(recorder)), _engines(std::move(engines)),
      _supportFolder(std::move(supportFolder)) {
    // A single thread keeps the detector from being used concurrently and processes windows and
    // flushes in the order they were queued.
    _worker.setMaxThreadCount(1);
    // The worker thread keeps the engine's thread-local state; it is ended with this object only.
    _worker.setExpiryTimeout(-1);
}

SpeechRecognizer::~SpeechRecognizer() {
    // Blocks until queued chunk and flush jobs end, since they use the detector and recognizer
    // through raw pointers.
    _worker.waitForDone();
}

void SpeechRecognizer::init() {
    // Runs initialization without awaiting it, logging any escaped error under the "init" label.
    runDetached(initAsync(), lcAsr(), "init");
}

bool SpeechRecognizer::isInitialized() const {
    // The completion is marked done after a failure too, so this is also true when init failed;
    // _initError tells the two cases apart.
    return _initialization.isDone();
}

QCoro::Task<void> SpeechRecognizer::initAsync() {
    // A second call while loading, or after loading finished either way, does nothing.
    if (_initialization.isDone() || _initializing)
        co_return;
    _initializing = true;
    try {
        connect(_recorder.get(), &MicrophoneRecorder::stateChanged, this,
                &SpeechRecognizer::_onRecorderStateChanged);
        connect(_recorder.get(), &MicrophoneRecorder::chunkReceived, this, &SpeechRecognizer::_handleChunk);
        connect(_recorder.get(), &MicrophoneRecorder::streamEnded, this,
                [] { qCInfo(lcAsr) << "stream stopped."; });
        co_await _createEngines();
        // Marked complete on both paths, so a startAsync awaiting _initialization always resumes.
        _initialization.complete();
        _initializing = false;
    } catch (...) {
        _initializing = false;
        const QString error = textOf(std::current_exception());
        _initError = error;
        // The user hears of it when they want to talk: now if a start waits for this, else from the next
        // start. Without models (the usual case on a machine that never installed them) a banner at every
        // launch, over whatever screen happens to be open, would only be noise.
        if (_starting)
            _reportError(_owner, tr("语音引擎初始化失败"), error);
        else
            qCCritical(lcAsr).noquote() << QStringLiteral("语音引擎初始化失败 => ") + error;
        _initialization.complete();
    }
}

// Loading the library and the models takes seconds: it happens on the worker, away from the window.
QCoro::Task<void> SpeechRecognizer::_createEngines() {
    // Only the factory pointer and copies of the root and folder go to the worker, so the job
    // touches no member of this object.
    SpeechEngineFactory* engines = _engines.get();
    const QString root = engines->assetRoot();
    const QString folder = _supportFolder;
    struct Made {
        VadConfig vadConfig;
        std::shared_ptr<VoiceActivityDetector> detector;
        std::shared_ptr<OfflineRecognizer> recognizer;
    };
    std::function<Made()> work = [engines, root, folder] {
        Made made;
        made.vadConfig.model = copyAssetFile(root, kVadAsset, folder);
        made.vadConfig.sampleRate = sampleRate;
        made.vadConfig.windowSize = windowSize;
        OfflineRecognizerConfig config;
        config.model = copyAssetFile(root, kModelAsset, folder);
        config.tokens = copyAssetFile(root, kTokensAsset, folder);
        config.homophoneLexicon = copyAssetFile(root, kLexiconAsset, folder);
        config.homophoneRuleFsts = copyAssetFile(root, kRuleFstAsset, folder);
        config.sampleRate = sampleRate;
        // The library (with its runtime, some 15 MB) only once the models are there: most machines have none.
        engines->initialize();
        made.detector = engines->createDetector(made.vadConfig);
        made.recognizer = engines->createRecognizer(config);
        return made;
    };
    // Results are stored back on this object's thread. _buffer is created last, and _handleChunk
    // drops audio while it is null, so chunks that arrive before loading ends are ignored.
    Made made = co_await onWorker(_worker, this, std::move(work));
    _vadConfig = made.vadConfig;
    _detector = std::move(made.detector);
    _recognizer = std::move(made.recognizer);
    _buffer = std::make_unique<SampleRingBuffer>(bufferCapacity);
}

void SpeechRecognizer::_setOwner(QObject* owner) {
    // Setting the same owner again emits no ownerChanged.
    if (owner == _owner)
        return;
    _owner = owner;
    emit ownerChanged();
}

void SpeechRecognizer::_onRecorderStateChanged(RecorderState state) {
    _recorderState = state;
    qCInfo(lcAsr) << "录音状态:" << stateName(state);
    if (state == RecorderState::Recording) {
        _recordingStarted = true;
    } else if (state == RecorderState::Stopped) {
        // True when recording began, no chunk ever arrived and the stop was not requested by this
        // class, meaning the device gave no audio. _deviceErrorReported keeps the message from
        // repeating.
        const bool stoppedWithoutAudio = _recordingStarted && !_audioReceived && !_stopRequested;
        _recordingStarted = false;
        if (stoppedWithoutAudio && !_deviceErrorReported) {
            _deviceErrorReported = true;
            _reportError(_owner, noMicrophoneText());
        }
    }
    // Emitted for every transition, tagged with whoever owns the microphone now.
    emit stateChanged(_owner, state);
}

QCoro::Task<bool> SpeechRecognizer::startAsync(QObject* owner) {
    // The same owner starting again while a start is pending or recording is already served.
    if (owner == _owner && (_starting || _recorder->isRecording()))
        co_return true;
    // previous becomes null if that owner is destroyed, so its leftover speech is then dropped.
    const QPointer<QObject> previous = _owner;
    _setOwner(owner);
    // A start under way records for whoever owns the microphone once it is ready.
    if (_starting)
        co_return true;
    _starting = true;
    try {
        // Waits for the engines even if loading failed; that failure is checked just below.
        co_await _initialization;
        // Stops the recorder and gives the previous owner the speech still held in the detector
        // before a new stream opens.
        co_await _stopAndFlush(previous);
        // The owner stopped, or went, while the engines were still loading: nobody wants to talk any more.
        if (!_owner) {
            _starting = false;
            co_return false;
        }
        // These flags drive the no-audio check in _onRecorderStateChanged and are reset for each
        // session.
        _recordingStarted = false;
        _audioReceived = false;
        _stopRequested = false;

        // Each refusal tells the current owner why, releases the microphone and ends the pending
        // start.
        auto refuse = [this](const QString& message) {
            _reportError(_owner, message);
            _setOwner(nullptr);
            _starting = false;
            return false;
        };
        if (_initError)
            co_return refuse(tr("语音引擎未初始化成功：") + *_initError);
        if (!_detector || !_buffer || !_recognizer)
            co_return refuse(tr("语音引擎未初始化完成，无法录音"));
        if (!_recorder->hasPermission())
            co_return refuse(tr("未获得麦克风权限，请在系统设置中允许访问麦克风"));
        // A failure to list devices is not fatal: it is logged and the start carries on.
        try {
            const QStringList devices = _recorder->listInputDevices();
            qCInfo(lcAsr) << "录音输入设备: " << devices;
            if (devices.isEmpty())
                co_return refuse(noMicrophoneText());
        } catch (const std::exception&) {
            qCWarning(lcAsr) << "枚举录音输入设备失败，继续启动录音";
        }
        if (!_isEncoderSupported())
            co_return refuse(tr("当前平台不支持 pcm16bits 编码"));

        // Records with RecordConfig's defaults.
        _recorder->startStream(RecordConfig{});
        _starting = false;
        // False when another owner took over during the awaits; recording then goes on for that
        // owner.
        co_return _owner == owner;
    } catch (...) {
        const QString error = textOf(std::current_exception());
        qCWarning(lcAsr) << "启动录音失败" << error;
        _reportError(_owner, tr("启动录音失败：") + error +
                                 tr("\n若提示与麦克风设备相关，请检查 "
                                                "系统设置-隐私-麦克风-“允许桌面应用访问你的麦克风”是否开启"));
        _setOwner(nullptr);
        _starting = false;
        co_return false;
    }
}

void SpeechRecognizer::start(QObject* owner) {
    // self and owner are coroutine parameters rather than lambda captures, so they live in the
    // coroutine frame after the temporary lambda is gone.
    runDetached([](SpeechRecognizer* self,
                   QObject* owner) -> QCoro::Task<void> { co_await self->startAsync(owner); }(this, owner),
                lcAsr(), "start");
}

bool SpeechRecognizer::_isEncoderSupported() {
    // When pcm16bits is missing, every supported encoder is logged for diagnosis and false is
    // returned.
    if (_recorder->isEncoderSupported(AudioEncoder::Pcm16bits))
        return true;
    qCWarning(lcAsr) << "pcm16bits is not supported on this platform.";
    qCWarning(lcAsr) << "Supported encoders are:";
    for (AudioEncoder encoder : {AudioEncoder::AacLc, AudioEncoder::AacEld, AudioEncoder::AacHe,
                                 AudioEncoder::AmrNb, AudioEncoder::AmrWb, AudioEncoder::Opus,
                                 AudioEncoder::Flac, AudioEncoder::Wav, AudioEncoder::Pcm16bits})
        if (_recorder->isEncoderSupported(encoder))
            qCWarning(lcAsr) << "- " << encoderName(encoder);
    return _recorder->isEncoderSupported(AudioEncoder::Pcm16bits);
}

void SpeechRecognizer::_handleChunk(const QByteArray& pcm) {
    // Set before the buffer check, so a stream that delivers chunks is never reported as having no
    // microphone.
    _audioReceived = true;
    if (!_buffer)
        return;
    _buffer->push(convertBytesToFloat32(pcm));
    std::vector<std::vector<float>> windows;
    // Windows are taken only while more than windowSize samples remain. With a 512-sample window
    // and 1024 buffered, one window is taken and 512 stay until more audio arrives.
    while (_buffer->size() > std::size_t(windowSize))
        windows.push_back(_buffer->take(windowSize));
    if (windows.empty())
        return;
    VoiceActivityDetector* detector = _detector.get();
    OfflineRecognizer* recognizer = _recognizer.get();
    // Heard by whoever owns the microphone now, however late it is recognised.
    const QPointer<QObject> heardBy = _owner;
    // Queued behind earlier jobs on the single worker, so windows reach the detector in arrival
    // order.
    _worker.start([this, heardBy, detector, recognizer, windows = std::move(windows)] {
        QStringList texts;
        try {
            for (const auto& window : windows) {
                detector->acceptWaveform(window.data(), int(window.size()));
                texts << recognizeSegments(*detector, *recognizer);
            }
        } catch (const std::exception& e) {
            qCWarning(lcAsr) << "识别失败" << e.what();
        }
        // Text is sent back through a queued call to this object's thread, and the filler word is
        // filtered because recording is still under way.
        if (!texts.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, heardBy, texts] { _deliver(heardBy, texts, true); }, Qt::QueuedConnection);
    });
}

void SpeechRecognizer::_deliver(QObject* heardBy, const QStringList& texts, bool whileRecording) {
    // A destroyed owner's pointer arrives null, and its text is dropped.
    if (!heardBy)
        return;
    for (const QString& text : texts) {
        // A lone "嗯" is how the model hears breathing and background noise while the microphone is open.
        if (whileRecording && text == kFillerWord)
            continue;
        emit recognized(heardBy, text);
    }
}

QCoro::Task<void> SpeechRecognizer::stopAsync(QObject* owner) {
    // Only the current owner can stop; calls from anyone else are ignored.
    if (!owner || owner != _owner)
        co_return;
    const QPointer<QObject> heardBy = _owner;
    // Ownership is cleared first, so chunks arriving from now on have no owner and their text is
    // dropped; only the flush below reaches heardBy.
    _setOwner(nullptr);
    co_await _stopAndFlush(heardBy);
}

// The speech still in the detector was heard by heardBy.
QCoro::Task<void> SpeechRecognizer::_stopAndFlush(QPointer<QObject> heardBy) {
    // Set before stopping, so the Stopped state that follows is not taken for a missing
    // microphone.
    _stopRequested = true;
    _recorder->stop();
    // Before the engines exist, there is nothing to flush.
    if (!_detector || !_recognizer)
        co_return;
    VoiceActivityDetector* detector = _detector.get();
    OfflineRecognizer* recognizer = _recognizer.get();
    std::function<QStringList()> flush = [detector, recognizer] {
        // Forces out the trailing partial utterance, then drains it. This runs after any chunk
        // jobs already queued on the worker.
        detector->flush();
        return recognizeSegments(*detector, *recognizer);
    };
    QStringList texts;
    try {
        texts = co_await onWorker(_worker, this, std::move(flush));
    } catch (const std::exception& e) {
        qCWarning(lcAsr) << "识别失败" << e.what();
    }
    // At a stop, a lone filler word is delivered rather than filtered.
    _deliver(heardBy, texts, false);
}

void SpeechRecognizer::stop(QObject* owner) {
    runDetached(stopAsync(owner), lcAsr(), "stop");
}

void SpeechRecognizer::pause(QObject* owner) {
    // Pausing applies only to the owner and only while recording.
    if (!owner || owner != _owner || !_recorder->isRecording())
        return;
    qCInfo(lcAsr) << "暂停录音";
    _recorder->pause();
}

void SpeechRecognizer::resume(QObject* owner) {
    if (!owner || owner != _owner || !_recorder->isPaused())
        return;
    qCInfo(lcAsr) << "iOS 重新启动录音";
    try {
        // A failed resume is logged but not reported to the owner.
        _recorder->resume();
    } catch (const std::exception& e) {
        qCWarning(lcAsr) << "恢复录音失败" << e.what();
    }
}

void SpeechRecognizer::_reportError(QObject* owner, const QString& message, const QString& error) {
    // The error detail goes only to the log; failed carries just the message.
    qCCritical(lcAsr).noquote() << (error.isEmpty() ? message : message + QStringLiteral(" => ") + error);
    emit failed(owner, message);
}
