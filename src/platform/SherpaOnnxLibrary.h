/*
 * Holds one loaded sherpa-onnx library and a typed pointer for each C function the program calls.
 * The constructor fills every pointer or throws, so callers use them without null checks. The
 * create, front and get-result functions return native objects that the caller must free with the
 * matching destroy function. Copying is forbidden, so the one library handle is shared through a
 * std::shared_ptr by every detector and recogniser made from it.
 */
#pragma once

#include "platform/SherpaOnnxApi.h"

#include <QLibrary>
#include <QString>

// sherpa-onnx's C library, loaded at run time from a folder, with the functions this program calls. Loading
// fails (std::runtime_error with the reason) when the library is missing, lacks a function, or is not the
// version whose struct layout SherpaOnnxApi.h declares.
class SherpaOnnxLibrary {
public:
    explicit SherpaOnnxLibrary(const QString& folder);
    SherpaOnnxLibrary(const SherpaOnnxLibrary&) = delete;
    SherpaOnnxLibrary& operator=(const SherpaOnnxLibrary&) = delete;

    // Reports the version string the library gave at load time, already known to equal
    // sherpa::pinnedVersion.
    QString version() const { return _version; }

    const char* (*GetVersionStr)() = nullptr;
    const sherpa::VoiceActivityDetector* (*CreateVoiceActivityDetector)(const sherpa::VadModelConfig*,
                                                                        float bufferSizeInSeconds) = nullptr;
    void (*DestroyVoiceActivityDetector)(const sherpa::VoiceActivityDetector*) = nullptr;
    void (*VoiceActivityDetectorAcceptWaveform)(const sherpa::VoiceActivityDetector*, const float*,
                                                int32_t) = nullptr;
    int32_t (*VoiceActivityDetectorEmpty)(const sherpa::VoiceActivityDetector*) = nullptr;
    // The returned segment is a separate native object that the caller must release with
    // DestroySpeechSegment; Pop is what removes it from the queue.
    const sherpa::SpeechSegment* (*VoiceActivityDetectorFront)(const sherpa::VoiceActivityDetector*) =
        nullptr;
    void (*DestroySpeechSegment)(const sherpa::SpeechSegment*) = nullptr;
    void (*VoiceActivityDetectorPop)(const sherpa::VoiceActivityDetector*) = nullptr;
    void (*VoiceActivityDetectorFlush)(const sherpa::VoiceActivityDetector*) = nullptr;
    const sherpa::OfflineRecognizer* (*CreateOfflineRecognizer)(const sherpa::OfflineRecognizerConfig*) =
        nullptr;
    void (*DestroyOfflineRecognizer)(const sherpa::OfflineRecognizer*) = nullptr;
    const sherpa::OfflineStream* (*CreateOfflineStream)(const sherpa::OfflineRecognizer*) = nullptr;
    void (*DestroyOfflineStream)(const sherpa::OfflineStream*) = nullptr;
    void (*AcceptWaveformOffline)(const sherpa::OfflineStream*, int32_t sampleRate, const float*,
                                  int32_t) = nullptr;
    void (*DecodeOfflineStream)(const sherpa::OfflineRecognizer*, const sherpa::OfflineStream*) = nullptr;
    // The result is owned by the caller and is freed with DestroyOfflineRecognizerResult before
    // the stream is destroyed.
    const sherpa::OfflineRecognizerResult* (*GetOfflineStreamResult)(const sherpa::OfflineStream*) = nullptr;
    void (*DestroyOfflineRecognizerResult)(const sherpa::OfflineRecognizerResult*) = nullptr;

private:
    template <typename F> void resolve(F& function, const char* name);

    // Kept as a member so the library stays loaded for as long as this object, and thereby every
    // user holding the shared pointer, lives.
    QLibrary _library;
    QString _version;
};
