#pragma once

#include "platform/SpeechEngine.h"

#include <QHash>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// Scripted speech: any non-zero sample is speech, and silenceSamples zero samples in a row end an utterance
// (so does a flush). The recogniser answers by the utterance's last sample as a 16-bit value: texts[value],
// or "" when the script has no text for it (the last, since samples left from an earlier recording come
// first). Counters are atomic: the engine runs on the recogniser's worker.
struct FakeSpeechScript {
    QHash<int, QString> texts;
    int silenceSamples = 512;
    std::optional<QString> initializeError;
    std::optional<QString> detectorError;
    std::optional<QString> recognizerError;
    // Runs on the worker before the recogniser is made: lets a test hold init.
    std::function<void()> beforeRecognizer;
    std::atomic<int> recognized{0};
    std::atomic<int> flushes{0};
    // Times the engine's library was loaded.
    std::atomic<int> loads{0};
    std::optional<VadConfig> vadConfig;
    std::optional<OfflineRecognizerConfig> recognizerConfig;
};

class FakeVoiceActivityDetector : public VoiceActivityDetector {
public:
    explicit FakeVoiceActivityDetector(std::shared_ptr<FakeSpeechScript> script)
        : _script(std::move(script)) {}

    void acceptWaveform(const float* samples, int count) override {
        for (int i = 0; i < count; ++i) {
            if (samples[i] != 0.0f) {
                if (_current.samples.empty())
                    _current.start = _position;
                _current.samples.push_back(samples[i]);
                _silence = 0;
            } else if (!_current.samples.empty() && ++_silence >= _script->silenceSamples) {
                endSegment();
            }
            ++_position;
        }
    }
    void flush() override {
        ++_script->flushes;
        endSegment();
    }
    bool empty() const override { return _segments.empty(); }
    SpeechSegment front() const override { return _segments.front(); }
    void pop() override { _segments.erase(_segments.begin()); }

private:
    void endSegment() {
        if (!_current.samples.empty())
            _segments.push_back(std::move(_current));
        _current = {};
        _silence = 0;
    }

    std::shared_ptr<FakeSpeechScript> _script;
    std::vector<SpeechSegment> _segments;
    SpeechSegment _current;
    int _silence = 0;
    int _position = 0;
};

class FakeOfflineRecognizer : public OfflineRecognizer {
public:
    explicit FakeOfflineRecognizer(std::shared_ptr<FakeSpeechScript> script) : _script(std::move(script)) {}

    QString recognize(const std::vector<float>& samples, int) override {
        ++_script->recognized;
        const int value = samples.empty() ? 0 : int(std::lround(samples.back() * 32768.0f));
        return _script->texts.value(value);
    }

private:
    std::shared_ptr<FakeSpeechScript> _script;
};

// Makes the fakes above from one shared script; assets are read from assetFolder.
class FakeSpeechEngineFactory : public SpeechEngineFactory {
public:
    FakeSpeechEngineFactory(std::shared_ptr<FakeSpeechScript> script, QString assetFolder)
        : _script(std::move(script)), _assetFolder(std::move(assetFolder)) {}

    void initialize() override {
        ++_script->loads;
        if (_script->initializeError)
            throw std::runtime_error(_script->initializeError->toStdString());
    }
    QString assetRoot() const override { return _assetFolder; }
    std::unique_ptr<VoiceActivityDetector> createDetector(const VadConfig& config) override {
        _script->vadConfig = config;
        if (_script->detectorError)
            throw std::runtime_error(_script->detectorError->toStdString());
        return std::make_unique<FakeVoiceActivityDetector>(_script);
    }
    std::unique_ptr<OfflineRecognizer> createRecognizer(const OfflineRecognizerConfig& config) override {
        if (_script->beforeRecognizer)
            _script->beforeRecognizer();
        _script->recognizerConfig = config;
        if (_script->recognizerError)
            throw std::runtime_error(_script->recognizerError->toStdString());
        return std::make_unique<FakeOfflineRecognizer>(_script);
    }

private:
    std::shared_ptr<FakeSpeechScript> _script;
    QString _assetFolder;
};
