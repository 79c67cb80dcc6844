/*
 * Turns the program's detector and recogniser settings into sherpa-onnx's positional C structs and
 * wraps the native objects it gets back. initialize() must succeed before createDetector() or
 * createRecognizer() is called; it loads one SherpaOnnxLibrary that each wrapper then shares. A
 * wrapper holds that shared pointer, so the library stays loaded until the last detector or
 * recogniser is destroyed, even after the factory is gone. A native creation call that returns
 * null becomes a std::runtime_error naming the model file.
 */
#include "platform/SherpaOnnxSpeechEngineFactory.h"

#include "platform/SherpaOnnxLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <stdexcept>

namespace {

// The detector keeps this much audio of the speech in progress; more than the longest segment (5 s).
constexpr float kDetectorBufferSeconds = 30.0f;

// Owns one native detector and frees it in its destructor through the same library that made it.
class SherpaOnnxVoiceActivityDetector : public VoiceActivityDetector {
public:
    SherpaOnnxVoiceActivityDetector(std::shared_ptr<SherpaOnnxLibrary> library,
                                    const sherpa::VoiceActivityDetector* detector)
        : _library(std::move(library)), _detector(detector) {}
    ~SherpaOnnxVoiceActivityDetector() override { _library->DestroyVoiceActivityDetector(_detector); }

    void acceptWaveform(const float* samples, int count) override {
        _library->VoiceActivityDetectorAcceptWaveform(_detector, samples, count);
    }
    void flush() override { _library->VoiceActivityDetectorFlush(_detector); }
    bool empty() const override { return _library->VoiceActivityDetectorEmpty(_detector) != 0; }
    // Copies the front segment's samples into a vector and frees the native copy at once, so the
    // result outlives later pop() calls; a null front gives an empty segment. Example: n = 8000
    // gives 8000 floats, half a second at 16 kHz.
    SpeechSegment front() const override {
        const sherpa::SpeechSegment* segment = _library->VoiceActivityDetectorFront(_detector);
        if (!segment)
            return {};
        SpeechSegment copy{segment->start,
                           std::vector<float>(segment->samples, segment->samples + segment->n)};
        _library->DestroySpeechSegment(segment);
        return copy;
    }
    void pop() override { _library->VoiceActivityDetectorPop(_detector); }

private:
    std::shared_ptr<SherpaOnnxLibrary> _library;
    const sherpa::VoiceActivityDetector* _detector;
};

class SherpaOnnxOfflineRecognizer : public OfflineRecognizer {
public:
    SherpaOnnxOfflineRecognizer(std::shared_ptr<SherpaOnnxLibrary> library,
                                const sherpa::OfflineRecognizer* recognizer)
        : _library(std::move(library)), _recognizer(recognizer) {}
    ~SherpaOnnxOfflineRecognizer() override { _library->DestroyOfflineRecognizer(_recognizer); }

    // Each call creates, feeds, decodes and destroys its own stream, so no state carries over from
    // one utterance to the next.
    QString recognize(const std::vector<float>& samples, int sampleRate) override {
        const sherpa::OfflineStream* stream = _library->CreateOfflineStream(_recognizer);
        if (!stream)
            throw std::runtime_error("sherpa-onnx made no stream");
        // The sample count is narrowed to int32_t, as the C API takes it.
        _library->AcceptWaveformOffline(stream, sampleRate, samples.data(), int32_t(samples.size()));
        _library->DecodeOfflineStream(_recognizer, stream);
        QString text;
        // A null result, or a result whose text is null, yields an empty string rather than an
        // error.
        if (const sherpa::OfflineRecognizerResult* result = _library->GetOfflineStreamResult(stream)) {
            text = QString::fromUtf8(result->text ? result->text : "");
            _library->DestroyOfflineRecognizerResult(result);
        }
        // The stream is destroyed only after its result has been read and freed.
        _library->DestroyOfflineStream(stream);
        return text;
    }

private:
    std::shared_ptr<SherpaOnnxLibrary> _library;
    const sherpa::OfflineRecognizer* _recognizer;
};

} // namespace

SherpaOnnxSpeechEngineFactory::SherpaOnnxSpeechEngineFactory(QString folder) : _folder(std::move(folder)) {}

SherpaOnnxSpeechEngineFactory::~SherpaOnnxSpeechEngineFactory() = default;

// A set but empty KELVARDESK_SPEECH_DIR counts as unset and falls back to "speech" beside the
// executable.
QString SherpaOnnxSpeechEngineFactory::defaultFolder() {
    const QString configured = qEnvironmentVariable("KELVARDESK_SPEECH_DIR");
    if (!configured.isEmpty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("speech"));
}

// Can be called more than once; if loading throws, _library stays null and a later call tries
// again.
void SherpaOnnxSpeechEngineFactory::initialize() {
    if (!_library)
        _library = std::make_shared<SherpaOnnxLibrary>(_folder);
}

// Throws std::logic_error when initialize() has not yet succeeded.
SherpaOnnxLibrary& SherpaOnnxSpeechEngineFactory::library() {
    if (!_library)
        throw std::logic_error("sherpa-onnx is not loaded");
    return *_library;
}

std::unique_ptr<VoiceActivityDetector>
SherpaOnnxSpeechEngineFactory::createDetector(const VadConfig& config) {
    // The UTF-8 arrays must outlive the create call, because the native struct only points into
    // them.
    const QByteArray model = config.model.toUtf8();
    const QByteArray provider = config.provider.toUtf8();
    // Value-initialisation leaves every unset member zero, including the whole ten_vad block,
    // which the library requires.
    sherpa::VadModelConfig native{};
    native.silero_vad.model = model.constData();
    native.silero_vad.threshold = config.threshold;
    native.silero_vad.min_silence_duration = config.minSilenceDuration;
    native.silero_vad.min_speech_duration = config.minSpeechDuration;
    native.silero_vad.window_size = config.windowSize;
    native.silero_vad.max_speech_duration = config.maxSpeechDuration;
    native.sample_rate = config.sampleRate;
    native.num_threads = config.numThreads;
    native.provider = provider.constData();
    native.debug = config.debug ? 1 : 0;
    // Since 2.0 a configuration the library refuses gives no detector instead of an exception.
    const sherpa::VoiceActivityDetector* detector =
        library().CreateVoiceActivityDetector(&native, kDetectorBufferSeconds);
    if (!detector)
        throw std::runtime_error(
            QStringLiteral("cannot load the voice activity model %1").arg(config.model).toStdString());
    // The wrapper gets a share of the library so the destroy function stays callable.
    return std::make_unique<SherpaOnnxVoiceActivityDetector>(_library, detector);
}

std::unique_ptr<OfflineRecognizer>
SherpaOnnxSpeechEngineFactory::createRecognizer(const OfflineRecognizerConfig& config) {
    // Each string is held in a local array for the same lifetime reason; an empty QString still
    // yields a pointer to an empty string, not a null pointer.
    const QByteArray model = config.model.toUtf8(), tokens = config.tokens.toUtf8(),
                     language = config.language.toUtf8(), provider = config.provider.toUtf8(),
                     decoding = config.decodingMethod.toUtf8(), lexicon = config.homophoneLexicon.toUtf8(),
                     ruleFsts = config.homophoneRuleFsts.toUtf8();
    // Only the sense_voice model family is filled in; every other family stays zeroed.
    sherpa::OfflineRecognizerConfig native{};
    native.feat_config.sample_rate = config.sampleRate;
    native.feat_config.feature_dim = config.featureDim;
    native.model_config.sense_voice.model = model.constData();
    native.model_config.sense_voice.language = language.constData();
    native.model_config.sense_voice.use_itn = config.useInverseTextNormalization ? 1 : 0;
    native.model_config.tokens = tokens.constData();
    native.model_config.num_threads = config.numThreads;
    native.model_config.debug = config.debug ? 1 : 0;
    native.model_config.provider = provider.constData();
    native.decoding_method = decoding.constData();
    native.max_active_paths = config.maxActivePaths;
    native.hotwords_score = config.hotwordsScore;
    native.blank_penalty = config.blankPenalty;
    // The homophone lexicon and rule FSTs go into the hr block rather than the top-level rule_fsts
    // member, which stays zero.
    native.hr.lexicon = lexicon.constData();
    native.hr.rule_fsts = ruleFsts.constData();
    const sherpa::OfflineRecognizer* recognizer = library().CreateOfflineRecognizer(&native);
    if (!recognizer)
        throw std::runtime_error(
            QStringLiteral("cannot load the recognition model %1").arg(config.model).toStdString());
    return std::make_unique<SherpaOnnxOfflineRecognizer>(_library, recognizer);
}
