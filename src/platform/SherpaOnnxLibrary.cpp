/*
 * Loads the sherpa-onnx C library from a folder and binds each function pointer by name. The
 * version is checked before any other symbol is bound, because the struct layouts passed to those
 * functions depend on it. Any failure throws std::runtime_error with a reason, so a constructed
 * object has every pointer set.
 */
#include "platform/SherpaOnnxLibrary.h"

#include <QDir>
#include <stdexcept>

SherpaOnnxLibrary::SherpaOnnxLibrary(const QString& folder)
    : _library(QDir(folder).filePath(QStringLiteral("sherpa-onnx-c-api"))) {
    if (!_library.load())
        throw std::runtime_error(_library.errorString().toStdString());
    resolve(GetVersionStr, "SherpaOnnxGetVersionStr");
    _version = QString::fromUtf8(GetVersionStr());
    // The match is exact: any other version, older or newer, is refused.
    if (_version != QLatin1String(sherpa::pinnedVersion))
        throw std::runtime_error(QStringLiteral("sherpa-onnx %1 is not the supported version %2")
                                     .arg(_version, QLatin1String(sherpa::pinnedVersion))
                                     .toStdString());
    resolve(CreateVoiceActivityDetector, "SherpaOnnxCreateVoiceActivityDetector");
    resolve(DestroyVoiceActivityDetector, "SherpaOnnxDestroyVoiceActivityDetector");
    resolve(VoiceActivityDetectorAcceptWaveform, "SherpaOnnxVoiceActivityDetectorAcceptWaveform");
    resolve(VoiceActivityDetectorEmpty, "SherpaOnnxVoiceActivityDetectorEmpty");
    resolve(VoiceActivityDetectorFront, "SherpaOnnxVoiceActivityDetectorFront");
    resolve(DestroySpeechSegment, "SherpaOnnxDestroySpeechSegment");
    resolve(VoiceActivityDetectorPop, "SherpaOnnxVoiceActivityDetectorPop");
    resolve(VoiceActivityDetectorFlush, "SherpaOnnxVoiceActivityDetectorFlush");
    resolve(CreateOfflineRecognizer, "SherpaOnnxCreateOfflineRecognizer");
    resolve(DestroyOfflineRecognizer, "SherpaOnnxDestroyOfflineRecognizer");
    resolve(CreateOfflineStream, "SherpaOnnxCreateOfflineStream");
    resolve(DestroyOfflineStream, "SherpaOnnxDestroyOfflineStream");
    resolve(AcceptWaveformOffline, "SherpaOnnxAcceptWaveformOffline");
    resolve(DecodeOfflineStream, "SherpaOnnxDecodeOfflineStream");
    resolve(GetOfflineStreamResult, "SherpaOnnxGetOfflineStreamResult");
    resolve(DestroyOfflineRecognizerResult, "SherpaOnnxDestroyOfflineRecognizerResult");
}

// Casts the untyped address from QLibrary to the member's pointer type; a missing symbol throws
// with the file name and the symbol name.
template <typename F> void SherpaOnnxLibrary::resolve(F& function, const char* name) {
    function = reinterpret_cast<F>(_library.resolve(name));
    if (!function)
        throw std::runtime_error(
            QStringLiteral("%1 lacks %2").arg(_library.fileName(), QLatin1String(name)).toStdString());
}
