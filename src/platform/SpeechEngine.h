#pragma once

#include <QString>
#include <memory>
#include <vector>

// Voice-activity detection settings (seconds where not said otherwise).
struct VadConfig {
    QString model; // a Silero VAD model file
    float threshold = 0.5f;
    float minSilenceDuration = 0.25f;
    float minSpeechDuration = 0.5f;
    int windowSize = 512; // samples
    float maxSpeechDuration = 5.0f;
    int sampleRate = 16000;
    int numThreads = 1;
    QString provider = QStringLiteral("cpu");
    bool debug = false;
};

// An offline SenseVoice recogniser with homophone replacement.
struct OfflineRecognizerConfig {
    QString model;    // the int8 model file
    QString tokens;   // its token file
    QString language; // empty: automatic
    bool useInverseTextNormalization = false;
    int numThreads = 1;
    QString provider = QStringLiteral("cpu");
    bool debug = true;
    int sampleRate = 16000;
    int featureDim = 80;
    QString decodingMethod = QStringLiteral("greedy_search");
    int maxActivePaths = 4;
    float hotwordsScore = 1.5f;
    float blankPenalty = 0.0f;
    QString homophoneLexicon;
    QString homophoneRuleFsts;
};

// One utterance the detector cut out: where it starts in the detector's input (in samples) and its samples.
struct SpeechSegment {
    int start = 0;
    std::vector<float> samples;
};

// Cuts 16 kHz mono samples into utterances. Not thread-safe: one thread at a time.
class VoiceActivityDetector {
public:
    virtual ~VoiceActivityDetector() = default;
    virtual void acceptWaveform(const float* samples, int count) = 0;
    // Turns speech still in progress into a segment.
    virtual void flush() = 0;
    virtual bool empty() const = 0;
    virtual SpeechSegment front() const = 0;
    virtual void pop() = 0;
};

// Recognises one utterance (a stream is made, fed, decoded, read and freed per call). Not thread-safe.
class OfflineRecognizer {
public:
    virtual ~OfflineRecognizer() = default;
    virtual QString recognize(const std::vector<float>& samples, int sampleRate) = 0;
};

// Makes the detector and the recogniser. Every step throws std::exception with a readable reason.
class SpeechEngineFactory {
public:
    virtual ~SpeechEngineFactory() = default;
    // Makes the engine usable (loads the library and checks it).
    virtual void initialize() = 0;
    // Where the model files are found, as "assets/…" paths below it.
    virtual QString assetRoot() const = 0;
    virtual std::unique_ptr<VoiceActivityDetector> createDetector(const VadConfig& config) = 0;
    virtual std::unique_ptr<OfflineRecognizer> createRecognizer(const OfflineRecognizerConfig& config) = 0;
};
