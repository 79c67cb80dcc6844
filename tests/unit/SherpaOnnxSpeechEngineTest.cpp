/*
 * Runs the sherpa-onnx engine end to end on synthesized speech. espeak-ng speaks two phrases and
 * sox turns them into 16 kHz mono 16-bit PCM. The tests feed that audio to the real voice activity
 * detector, either directly in 512-sample windows or through SpeechRecognizer with a recogniser
 * that counts its calls. Each test first runs REQUIRE_SPEECH_ENGINE, which fails under CI and
 * skips elsewhere when the library, the detector model or a tool is absent. The last test checks
 * that missing library or model files raise std::runtime_error.
 */
#include "data/service/SpeechRecognizer.h"
#include "platform/SherpaOnnxSpeechEngineFactory.h"
#include "support/FakeMicrophoneRecorder.h"
#include "support/FakeSpeechEngine.h"
#include "support/RunTask.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// The rate of every buffer here. One sample is two bytes, so one second of audio is 32000 bytes.
constexpr int kRate = 16000;

// The environment variable wins when it is set and non-empty; otherwise the folder fixed at build
// time is used.
QString speechFolder() {
    const QString configured = qEnvironmentVariable("KELVARDESK_SPEECH_DIR");
    return configured.isEmpty() ? QStringLiteral(KELVARDESK_SPEECH_TEST_DIR) : configured;
}

// What the real engine needs here; empty when all of it is present.
QString missingParts() {
    // Absent files are listed by full path and absent tools by name, all comma-joined, so the skip
    // or fail message names each one.
    QStringList missing;
    const QDir folder(speechFolder());
    for (const char* file : {"libsherpa-onnx-c-api.so", "assets/silero_vad.onnx"})
        if (!folder.exists(file))
            missing << folder.filePath(file);
    for (const char* tool : {"espeak-ng", "sox"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    return missing.join(", ");
}

// CI installs the library, the model and the tools (scripts/install-speech-models.sh, .ci/packages.txt):
// there a missing part is a failure, locally a reason to skip.
#define REQUIRE_SPEECH_ENGINE()                                                                              \
    if (const QString missing = missingParts(); !missing.isEmpty()) {                                        \
        if (qEnvironmentVariable("CI") == "true")                                                            \
            FAIL() << "missing " << missing.toStdString();                                                   \
        GTEST_SKIP() << "missing " << missing.toStdString()                                                  \
                     << " (scripts/install-speech-models.sh installs them)";                                 \
    }

// The phrase spoken by espeak-ng, as 16 kHz mono 16-bit PCM.
QByteArray spoken(const QString& phrase, const QDir& work) {
    const QString wav = work.filePath("phrase.wav"), raw = work.filePath("phrase.raw");
    // If either tool exits nonzero, the result is an empty array, which twoPhrases treats as no
    // usable speech. sox resamples to 16000 Hz, one channel, signed 16-bit raw.
    if (QProcess::execute("espeak-ng", {"-v", "en-us", "-w", wav, phrase}) != 0)
        return {};
    if (QProcess::execute("sox", {wav, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", "-t",
                                  "raw", raw}) != 0)
        return {};
    QFile file(raw);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray silence(double seconds) {
    // Zero bytes are silent 16-bit samples: 0.5 s is 8000 samples, which is 16000 bytes.
    return QByteArray(int(seconds * kRate) * 2, '\0');
}

// Two phrases a second apart, with some quiet before and after, as a microphone would send it.
QByteArray twoPhrases(const QDir& work) {
    const QByteArray first = spoken("The weather is fine today.", work);
    const QByteArray second = spoken("Please turn on the kitchen light.", work);
    if (first.isEmpty() || second.isEmpty())
        return {};
    // The trailing second of quiet lets the detector close the second segment before the audio
    // ends.
    return silence(0.5) + first + silence(1.0) + second + silence(1.0);
}

TEST(SherpaOnnxSpeechEngineTest, SileroVadCutsTwoPhrasesASecondApartIntoTwoSegments) {
    REQUIRE_SPEECH_ENGINE();
    QTemporaryDir work;
    const QByteArray pcm = twoPhrases(QDir(work.path()));
    ASSERT_FALSE(pcm.isEmpty()) << "espeak-ng or sox failed";

    SherpaOnnxSpeechEngineFactory engines(speechFolder());
    engines.initialize();
    VadConfig config;
    config.model = QDir(speechFolder()).filePath("assets/silero_vad.onnx");
    auto detector = engines.createDetector(config);

    // The detector takes float samples, so the raw 16-bit bytes are converted first.
    const std::vector<float> samples = convertBytesToFloat32(pcm);
    std::vector<SpeechSegment> segments;
    auto collect = [&] {
        while (!detector->empty()) {
            segments.push_back(detector->front());
            detector->pop();
        }
    };
    // Feeds whole 512-sample windows only, so a tail shorter than 512 is never fed. Segments are
    // drained after each window so that none wait unread.
    for (std::size_t at = 0; at + 512 <= samples.size(); at += 512) {
        detector->acceptWaveform(samples.data() + at, 512);
        collect();
    }
    // flush closes a segment that is still open when the audio ends, and the final collect picks
    // it up.
    detector->flush();
    collect();

    for (const SpeechSegment& s : segments)
        std::printf("[ VAD      ] segment at %.3f s, %.3f s long\n", double(s.start) / kRate,
                    double(s.samples.size()) / kRate);
    ASSERT_EQ(segments.size(), 2u);
    // The first starts near 0.5 s; the second after the first phrase and most of the second of silence.
    const double firstEnds =
        0.5 + double(spoken("The weather is fine today.", QDir(work.path())).size() / 2) / kRate;
    EXPECT_LT(double(segments[0].start) / kRate, 0.7);
    // The second segment must start more than 0.5 s into the one-second gap that follows the first
    // phrase.
    EXPECT_GT(double(segments[1].start) / kRate, firstEnds + 0.5);
}

// The real detector in SpeechRecognizer, fed by the recorder chunk by chunk; the recogniser is a fake that names each
// utterance by its order.
TEST(SherpaOnnxSpeechEngineTest, SpeechRecognizerHandsEachSpokenPhraseToTheRecogniserOnce) {
    REQUIRE_SPEECH_ENGINE();
    QTemporaryDir work, support;
    const QByteArray pcm = twoPhrases(QDir(work.path()));
    ASSERT_FALSE(pcm.isEmpty()) << "espeak-ng or sox failed";

    // The real detector model; the recognition files only as placeholders, since the fake reads none of them.
    QTemporaryDir assets;
    // The recogniser config expects these folders and files to exist, so empty ones are created
    // beside the copied detector model.
    QDir(assets.path()).mkpath("assets/senseVoice");
    QDir(assets.path()).mkpath("assets/hr");
    ASSERT_TRUE(QFile::copy(QDir(speechFolder()).filePath("assets/silero_vad.onnx"),
                            assets.filePath("assets/silero_vad.onnx")));
    for (const char* f :
         {"senseVoice/model.int8.onnx", "senseVoice/tokens.txt", "hr/lexicon.txt", "hr/replace.fst"}) {
        QFile file(assets.filePath(QStringLiteral("assets/") + f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("placeholder");
    }
    // This factory passes initialization and detector creation to the real factory, and builds a
    // recogniser that returns "phrase N", where N counts the calls made on that recogniser.
    struct RealDetectorFakeRecognizer : SpeechEngineFactory {
        SherpaOnnxSpeechEngineFactory real{speechFolder()};
        QString root;
        void initialize() override { real.initialize(); }
        QString assetRoot() const override { return root; }
        std::unique_ptr<VoiceActivityDetector> createDetector(const VadConfig& c) override {
            return real.createDetector(c);
        }
        std::unique_ptr<OfflineRecognizer> createRecognizer(const OfflineRecognizerConfig&) override {
            struct Counting : OfflineRecognizer {
                int count = 0;
                QString recognize(const std::vector<float>&, int) override {
                    return QStringLiteral("phrase %1").arg(++count);
                }
            };
            return std::make_unique<Counting>();
        }
    };
    auto engines = std::make_unique<RealDetectorFakeRecognizer>();
    engines->root = assets.path();
    auto recorder = std::make_unique<FakeMicrophoneRecorder>();
    FakeMicrophoneRecorder* mic = recorder.get();
    // The recorder and the factory move into asr; mic keeps a raw pointer so the test can push
    // audio after the move.
    SpeechRecognizer asr(std::move(recorder), std::move(engines), support.path());
    QObject owner;
    QStringList errors, results;
    QObject::connect(&asr, &SpeechRecognizer::failed, [&](QObject*, const QString& e) { errors << e; });
    QObject::connect(&asr, &SpeechRecognizer::recognized, [&](QObject*, const QString& t) { results << t; });
    runTask(asr.initAsync());
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    // Recording is started for owner, and the same owner stops it below.
    ASSERT_TRUE(runTask(asr.startAsync(&owner)));

    // 100 ms chunks, as QAudioSource delivers them.
    for (qsizetype at = 0; at < pcm.size(); at += 3200)
        mic->push(pcm.mid(at, 3200));
    // Each 3200-byte chunk is 1600 samples. The wait runs the event loop for up to 10 s until two
    // results arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() >= 2; }, 10000))
        << results.join("; ").toStdString();
    runTask(asr.stopAsync(&owner));
    // Exactly two results, in order, show that each phrase reached the recogniser once and no
    // segment was split or repeated.
    EXPECT_EQ(results, (QStringList{"phrase 1", "phrase 2"}));
}

TEST(SherpaOnnxSpeechEngineTest, WhatTheLibraryRefusesFailsWithAReason) {
    REQUIRE_SPEECH_ENGINE();
    QTemporaryDir empty;
    // A folder without the library makes initialize throw.
    SherpaOnnxSpeechEngineFactory nowhere(empty.path());
    EXPECT_THROW(nowhere.initialize(), std::runtime_error);

    SherpaOnnxSpeechEngineFactory engines(speechFolder());
    engines.initialize();
    VadConfig vad;
    vad.model = empty.filePath("silero_vad.onnx");
    // The library loads, but a detector model path that does not exist makes creation throw.
    EXPECT_THROW(engines.createDetector(vad), std::runtime_error);
    OfflineRecognizerConfig recognizer;
    recognizer.model = empty.filePath("model.int8.onnx");
    recognizer.tokens = empty.filePath("tokens.txt");
    recognizer.homophoneLexicon = empty.filePath("lexicon.txt");
    recognizer.homophoneRuleFsts = empty.filePath("replace.fst");
    // All four recogniser files point into the empty folder, so creating the recogniser throws.
    EXPECT_THROW(engines.createRecognizer(recognizer), std::runtime_error);
}

} // namespace
