/*
 * Bundles a SpeechRecognizer wired to a fake microphone and a fake engine factory, with temporary
 * folders for assets and support files. The factory shares script with the test, so a test can
 * keep scripting the engine after construction. recorder is a raw pointer to the microphone, whose
 * ownership moves into the recognizer; it stays valid while asr exists.
 */
#pragma once

#include "data/service/SpeechRecognizer.h"
#include "support/FakeMicrophoneRecorder.h"
#include "support/FakeSpeechEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// A SpeechRecognizer over FakeMicrophoneRecorder and the scripted engine. With assets, the five model files
// it copies exist, each holding its own path ("senseVoice/tokens.txt"…) as its bytes.
struct FakeAsrStack {
    static inline const char* const assetFiles[] = {"silero_vad.onnx", "senseVoice/model.int8.onnx",
                                                    "senseVoice/tokens.txt", "hr/lexicon.txt",
                                                    "hr/replace.fst"};

    explicit FakeAsrStack(bool withAssets = true) {
        if (withAssets)
            for (const char* asset : assetFiles) {
                // Each file goes under assets/ in the temporary folder, and its parent folders,
                // such as senseVoice, are created first.
                const QString path = assets.filePath(QStringLiteral("assets/") + asset);
                QDir().mkpath(QFileInfo(path).absolutePath());
                QFile file(path);
                if (file.open(QIODevice::WriteOnly))
                    file.write(asset);
            }
        auto fake = std::make_unique<FakeMicrophoneRecorder>();
        recorder = fake.get();
        asr = std::make_unique<SpeechRecognizer>(
            std::move(fake), std::make_unique<FakeSpeechEngineFactory>(script, assets.path()),
            support.path());
    }

    // Declared before asr so that they are built before the constructor body runs, and destroyed
    // only after asr.
    QTemporaryDir assets, support;
    std::shared_ptr<FakeSpeechScript> script = std::make_shared<FakeSpeechScript>();
    FakeMicrophoneRecorder* recorder = nullptr;
    std::unique_ptr<SpeechRecognizer> asr;
};
