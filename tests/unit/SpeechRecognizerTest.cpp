/*
 * Drives a SpeechRecognizer built by FakeAsrStack, whose script maps the value of pushed samples
 * to recognised text and counts engine loads, and whose recorder counts starts, stops, pauses and
 * resumes. Each fixture test initialises the recogniser, starts it for a screen object, feeds
 * samples to the recorder and reads the owner-tagged signals through Heard. runTask settles the
 * asynchronous calls, and the QTest waits process events so queued results arrive. Standalone
 * tests then check the sample conversion, the ring buffer and the asset copy that initialisation
 * depends on.
 */
#include "data/service/SpeechRecognizer.h"

#include "support/FakeAsrStack.h"
#include "support/RunTask.h"
#include "util/AssetFile.h"
#include "util/AudioSamples.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Expected both when the device list is empty and when the recorder stops by itself before any
// audio, so both tests compare against one constant.
const QString kNoDevice = QStringLiteral("未检测到可用麦克风输入设备");

// Makes the parent folders first so nested asset paths can be written; a failed open ends only
// this helper, because a fatal gtest assertion returns from the function it is in.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a recogniser tells one screen that follows it: only the signals that name that screen.
struct Heard {
    // Each connection compares the owner argument with the screen pointer, so several Heard
    // objects can share one recogniser and split its broadcasts between them.
    Heard(SpeechRecognizer& recognizer, QObject* screen) {
        QObject::connect(&recognizer, &SpeechRecognizer::failed,
                         [this, screen](QObject* owner, const QString& e) {
                             if (owner == screen)
                                 errors << e;
                         });
        QObject::connect(&recognizer, &SpeechRecognizer::recognized,
                         [this, screen](QObject* owner, const QString& t) {
                             if (owner == screen)
                                 results << t;
                         });
        QObject::connect(&recognizer, &SpeechRecognizer::stateChanged,
                         [this, screen](QObject* owner, RecorderState s) {
                             if (owner == screen)
                                 states << s;
                         });
    }
    QStringList errors, results;
    QList<RecorderState> states;
};

// A SpeechRecognizer over the fakes, with the five model assets present, followed by one screen that starts
// and stops it.
class SpeechRecognizerTest : public ::testing::Test {
protected:
    // Keys are the sample values that say pushes: 300 maps to the filler that is dropped while
    // recording, and 400 maps to an empty string, covering an utterance that recognises as
    // nothing.
    void SetUp() override {
        script->texts = {{100, "你好"}, {200, "今天天气怎么样"}, {300, "嗯"}, {400, ""}};
    }

    // An utterance: speech of one value, then enough silence to end it.
    void say(qint16 value, int speech = 1600) {
        // At the 16000 Hz rate the recogniser asks for, 1600 samples are a tenth of a second of
        // speech, and the 1024 zero samples that follow close the utterance.
        recorder->push(FakeMicrophoneRecorder::samples(value, speech));
        recorder->push(FakeMicrophoneRecorder::samples(0, 1024));
    }
    // qWaitFor processes events while it polls, so results sent through queued signals can land;
    // after 5000 ms it returns false, which callers turn into an ASSERT.
    bool waitForResults(qsizetype count) {
        return QTest::qWaitFor([&] { return results.size() >= count; }, 5000);
    }

    // Constructed first: the references below alias its parts and Heard connects to its
    // recogniser, so these members must keep this declaration order.
    FakeAsrStack stack;
    QTemporaryDir& support = stack.support;
    std::shared_ptr<FakeSpeechScript>& script = stack.script;
    FakeMicrophoneRecorder* recorder = stack.recorder;
    std::unique_ptr<SpeechRecognizer>& asr = stack.asr;
    QObject screen;
    Heard heard{*asr, &screen};
    QStringList& errors = heard.errors;
    QStringList& results = heard.results;
    QList<RecorderState>& states = heard.states;
};

// The second initAsync must not reload, so loads stays at 1. The tokens file is checked by its
// content rather than by its path, and the expected content is the asset name.
TEST_F(SpeechRecognizerTest, InitRunsOnceAndCopiesTheModelsIntoTheSupportFolder) {
    runTask(asr->initAsync());
    runTask(asr->initAsync());
    EXPECT_TRUE(asr->isInitialized());
    EXPECT_EQ(script->loads, 1);
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_TRUE(script->vadConfig && script->recognizerConfig);
    EXPECT_EQ(script->vadConfig->model, QDir(support.path()).filePath("silero_vad.onnx"));
    EXPECT_EQ(script->recognizerConfig->model, QDir(support.path()).filePath("model.int8.onnx"));
    EXPECT_EQ(script->recognizerConfig->homophoneRuleFsts, QDir(support.path()).filePath("replace.fst"));
    EXPECT_EQ(readFile(script->recognizerConfig->tokens), "senseVoice/tokens.txt");
}

// Two starts for one screen before the first settles both succeed yet share one recorder start,
// and a third while recording is accepted without a restart; Recording is emitted once.
TEST_F(SpeechRecognizerTest, StartTwiceInARowStartsTheRecorderOnce) {
    runTask(asr->initAsync());
    auto first = asr->startAsync(&screen);
    auto second = asr->startAsync(&screen); // while the first still runs
    EXPECT_TRUE(runTask(std::move(second)));
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_TRUE(runTask(asr->startAsync(&screen))); // while recording
    EXPECT_EQ(recorder->starts, 1);
    EXPECT_EQ(recorder->lastConfig->sampleRate, 16000);
    EXPECT_EQ(recorder->lastConfig->numChannels, 1);
    EXPECT_EQ(recorder->lastConfig->encoder, AudioEncoder::Pcm16bits);
    EXPECT_EQ(states, QList<RecorderState>{RecorderState::Recording});
    EXPECT_TRUE(errors.isEmpty());
}

// beforeRecognizer blocks the loading thread on the semaphore, which holds init half done; the 50
// ms wait gives a start that ignored init time to reach the recorder, and that would show as one
// start before the release.
TEST_F(SpeechRecognizerTest, StartBeforeInitHasFinishedWaitsForIt) {
    QSemaphore gate;
    script->beforeRecognizer = [&] { gate.acquire(); };
    asr->init();
    auto started = asr->startAsync(&screen);
    QTest::qWait(50);
    EXPECT_FALSE(asr->isInitialized());
    EXPECT_EQ(recorder->starts, 0);
    gate.release();
    EXPECT_TRUE(runTask(std::move(started)));
    EXPECT_EQ(recorder->starts, 1);
}

// The stop arrives while the start waits behind the blocked load; once init completes, the start
// resolves to false and the recorder is never started.
TEST_F(SpeechRecognizerTest, AStopWhileTheEnginesLoadCallsTheWaitingStartOff) {
    QSemaphore gate;
    script->beforeRecognizer = [&] { gate.acquire(); };
    asr->init();
    auto started = asr->startAsync(&screen);
    runTask(asr->stopAsync(&screen));
    gate.release();
    EXPECT_FALSE(runTask(std::move(started)));
    EXPECT_EQ(recorder->starts, 0) << "nobody is left to listen to";
    EXPECT_EQ(asr->owner(), nullptr);
}

// The composer and a voice screen follow one recogniser: the one that started last owns the microphone, and
// each hears only what was said while it owned it.
TEST_F(SpeechRecognizerTest, TheMicrophoneHasOneOwnerAndEachHearsOnlyWhatWasSaidToIt) {
    QObject other;
    Heard heardByOther(*asr, &other);
    // Counts both handovers, from nobody to the first screen and then from it to the other, which
    // gives 2 at the check below.
    QSignalSpy ownerChanged(asr.get(), &SpeechRecognizer::ownerChanged);
    runTask(asr->initAsync());
    ASSERT_TRUE(runTask(asr->startAsync(&screen)));
    EXPECT_EQ(asr->owner(), &screen);
    // No trailing silence is pushed, so this speech is still open when the takeover happens, and
    // the takeover flushes it to the first screen.
    recorder->push(FakeMicrophoneRecorder::samples(100, 1600)); // "你好", not ended yet

    ASSERT_TRUE(runTask(asr->startAsync(&other))); // takes the microphone over
    EXPECT_EQ(asr->owner(), &other);
    EXPECT_EQ(ownerChanged.size(), 2);
    EXPECT_EQ(results, QStringList{"你好"}) << "what was said to the first screen stays with it";
    EXPECT_EQ(recorder->starts, 2);
    say(200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heardByOther.results.isEmpty(); }, 5000));
    EXPECT_EQ(heardByOther.results, QStringList{"今天天气怎么样"});
    EXPECT_EQ(results, QStringList{"你好"});

    // Only the owner stops, pauses or resumes it.
    asr->pause(&screen);
    runTask(asr->stopAsync(&screen));
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(recorder->pauses, 0);
    // The owner's pause is counted; the former owner's resume that follows is ignored, so resumes
    // stays 0 until the owner resumes.
    asr->pause(&other);
    asr->resume(&screen);
    EXPECT_EQ(recorder->pauses, 1);
    EXPECT_EQ(recorder->resumes, 0);
    asr->resume(&other);
    EXPECT_EQ(recorder->resumes, 1);
    runTask(asr->stopAsync(&other));
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(asr->owner(), nullptr);
    EXPECT_TRUE(errors.isEmpty() && heardByOther.errors.isEmpty());
}

// For each way of breaking init, initAsync still settles and isInitialized reports that init
// finished, not that it succeeded; the failure is kept for a later start to report. A missing
// model is found before the library loads, as the loads check confirms.
TEST(SpeechRecognizerInitTest, AFailedInitIsReportedToWhoeverWantsToTalk) {
    const struct {
        const char* name;
        std::function<void(FakeSpeechScript&)> breakIt;
        bool withModels;
        QString reason; // a part of the error passed on by start
    } cases[] = {
        {"library missing",
         [](FakeSpeechScript& s) { s.initializeError = "libsherpa-onnx-c-api.so not found"; }, true,
         "libsherpa-onnx-c-api.so not found"},
        {"detector refused", [](FakeSpeechScript& s) { s.detectorError = "bad vad model"; }, true,
         "bad vad model"},
        {"recogniser refused", [](FakeSpeechScript& s) { s.recognizerError = "bad model"; }, true,
         "bad model"},
        {"no model files", [](FakeSpeechScript&) {}, false, "silero_vad.onnx"},
    };
    const QString notReady = "语音引擎未初始化成功：";
    for (const auto& c : cases) {
        // Nobody waits to talk while it fails: only a start says so, with the reason.
        FakeAsrStack quiet(c.withModels);
        c.breakIt(*quiet.script);
        QObject screen;
        Heard heard(*quiet.asr, &screen);
        const QStringList& errors = heard.errors;
        runTask(quiet.asr->initAsync());
        EXPECT_TRUE(quiet.asr->isInitialized()) << c.name;
        EXPECT_TRUE(errors.isEmpty()) << c.name;
        // Because loads stays 1 for the cases with models, this second call shows the failure is
        // kept rather than retried.
        runTask(quiet.asr->initAsync()); // not retried
        EXPECT_FALSE(runTask(quiet.asr->startAsync(&screen))) << c.name;
        ASSERT_EQ(errors.size(), 1) << c.name;
        EXPECT_TRUE(errors[0].startsWith(notReady)) << c.name;
        EXPECT_TRUE(errors[0].contains(c.reason)) << c.name << " " << errors[0].toStdString();
        EXPECT_EQ(quiet.recorder->starts, 0) << c.name;
        // The library, large, is loaded only once the models it would run are known to be there.
        EXPECT_EQ(quiet.script->loads, c.withModels ? 1 : 0) << c.name;

        // A start waiting for it hears of the failure itself, then of its refusal.
        FakeAsrStack waiting(c.withModels);
        c.breakIt(*waiting.script);
        // The same screen object is reused, but this Heard connects only to the second recogniser,
        // so signals from the first stack never reach it.
        Heard heardWaiting(*waiting.asr, &screen);
        const QStringList& waitingErrors = heardWaiting.errors;
        // init() is not awaited, so the start below queues behind a load that is going to fail.
        waiting.asr->init();
        EXPECT_FALSE(runTask(waiting.asr->startAsync(&screen))) << c.name;
        ASSERT_EQ(waitingErrors.size(), 2) << c.name;
        EXPECT_EQ(waitingErrors[0], "语音引擎初始化失败") << c.name;
        EXPECT_TRUE(waitingErrors[1].startsWith(notReady)) << c.name;
        EXPECT_EQ(waiting.recorder->starts, 0) << c.name;
    }
}

// The recorder is shared, so each case resets it and starts again for the same screen; an empty
// expected error means the start must succeed, which shows that a failed device listing does not
// block recording.
TEST_F(SpeechRecognizerTest, StartRefusesWhatCannotRecordWithItsReason) {
    const struct {
        const char* name;
        std::function<void(FakeMicrophoneRecorder&)> setUp;
        QString error; // none: recording starts
    } cases[] = {
        {"no permission", [](FakeMicrophoneRecorder& r) { r.permission = false; },
         "未获得麦克风权限，请在系统设置中允许访问麦克风"},
        {"no input device", [](FakeMicrophoneRecorder& r) { r.devices.clear(); }, kNoDevice},
        {"no pcm16 encoder",
         [](FakeMicrophoneRecorder& r) {
             r.encoders = {AudioEncoder::Wav, AudioEncoder::Opus};
         },
         "当前平台不支持 pcm16bits 编码"},
        {"device list unavailable", [](FakeMicrophoneRecorder& r) { r.listingError = "no backend"; }, ""},
        {"recorder throws", [](FakeMicrophoneRecorder& r) { r.startError = "device busy"; },
         "启动录音失败：device busy\n若提示与麦克风设备相关，请检查 "
         "系统设置-隐私-麦克风-“允许桌面应用访问你的麦克风”是否开启"},
    };
    runTask(asr->initAsync());
    for (const auto& c : cases) {
        // A default-built recorder supplies working permission, devices and encoders, and the stop
        // returns the recorder to idle, so no case inherits the state of the one before.
        FakeMicrophoneRecorder fresh;
        recorder->permission = fresh.permission;
        recorder->devices = fresh.devices;
        recorder->encoders = fresh.encoders;
        recorder->listingError.reset();
        recorder->startError.reset();
        recorder->stop();
        c.setUp(*recorder);
        errors.clear();
        // Starts add up across cases, so only the difference shows whether this case reached the
        // recorder.
        const int startsBefore = recorder->starts;
        const bool started = runTask(asr->startAsync(&screen));
        if (c.error.isEmpty()) {
            EXPECT_TRUE(started) << c.name;
            EXPECT_TRUE(errors.isEmpty()) << c.name;
            EXPECT_EQ(recorder->starts, startsBefore + 1) << c.name;
            EXPECT_EQ(asr->owner(), &screen) << c.name;
        } else {
            EXPECT_FALSE(started) << c.name;
            EXPECT_EQ(errors, QStringList{c.error}) << c.name;
            EXPECT_EQ(asr->owner(), nullptr) << c.name << ": a refused start leaves the microphone to nobody";
        }
    }
}

// The self-stopping recorder halts right after it starts: the start still succeeds, and the
// no-device error comes with Recording then Stopped. The second start brings starts to 2, but the
// error list still holds one entry.
TEST_F(SpeechRecognizerTest, ARecorderThatStopsByItselfWithoutAudioIsReportedOncePerRun) {
    runTask(asr->initAsync());
    recorder->selfStopping = true;
    EXPECT_TRUE(runTask(asr->startAsync(&screen)));
    EXPECT_EQ(errors, QStringList{kNoDevice});
    EXPECT_EQ(states, (QList<RecorderState>{RecorderState::Recording, RecorderState::Stopped}));
    EXPECT_TRUE(runTask(asr->startAsync(&screen)));
    EXPECT_EQ(errors, QStringList{kNoDevice});
    EXPECT_EQ(recorder->starts, 2);
}

// The no-device error appears neither for a stop requested through stopAsync nor for a stop on its
// own after 100 samples have arrived.
TEST_F(SpeechRecognizerTest, AStopThatWasAskedForOrFollowsAudioIsNoDeviceError) {
    runTask(asr->initAsync());
    EXPECT_TRUE(runTask(asr->startAsync(&screen)));
    runTask(asr->stopAsync(&screen));
    EXPECT_TRUE(runTask(asr->startAsync(&screen)));
    recorder->push(FakeMicrophoneRecorder::samples(0, 100));
    recorder->setState(RecorderState::Stopped); // by itself, after audio came
    EXPECT_TRUE(errors.isEmpty());
}

// Four utterances reach the engine, so recognized is 4, but only three results arrive: the filler
// is dropped and the empty result from 400 is kept. The 20 ms wait lets any stray extra result
// show before the comparison.
TEST_F(SpeechRecognizerTest, PhrasesArriveInOrderWhileRecordingAndAFillerIsDroppedThere) {
    runTask(asr->initAsync());
    ASSERT_TRUE(runTask(asr->startAsync(&screen)));
    say(100);
    say(300); // "嗯"
    say(200);
    say(400); // nothing recognised
    ASSERT_TRUE(waitForResults(3));
    QTest::qWait(20);
    EXPECT_EQ(results, (QStringList{"你好", "今天天气怎么样", ""}));
    EXPECT_EQ(script->recognized, 4);
}

// stopAsync flushes speech that silence has not yet ended and delivers it even when it is the
// filler or recognises as empty.
TEST_F(SpeechRecognizerTest, StopDeliversTheSpeechInProgressUnfiltered) {
    runTask(asr->initAsync());
    ASSERT_TRUE(runTask(asr->startAsync(&screen)));
    recorder->push(FakeMicrophoneRecorder::samples(300, 1600)); // "嗯", not yet ended by silence
    runTask(asr->stopAsync(&screen));
    EXPECT_EQ(results, QStringList{"嗯"});
    EXPECT_EQ(recorder->stops, 2); // the stop at start, and this one

    ASSERT_TRUE(runTask(asr->startAsync(&screen)));
    recorder->push(FakeMicrophoneRecorder::samples(400, 1600));
    runTask(asr->stopAsync(&screen));
    EXPECT_EQ(results, (QStringList{"嗯", ""}));
}

// Pause and resume before any start do nothing. While recording, the resume is ignored, the second
// of two pauses is ignored and the final resume counts, which leaves one of each and Recording as
// the last state.
TEST_F(SpeechRecognizerTest, PauseAndResumeOnlyFromTheMatchingState) {
    runTask(asr->initAsync());
    asr->pause(&screen);
    asr->resume(&screen);
    EXPECT_EQ(recorder->pauses, 0);
    EXPECT_EQ(recorder->resumes, 0);
    ASSERT_TRUE(runTask(asr->startAsync(&screen)));
    asr->resume(&screen);
    asr->pause(&screen);
    asr->pause(&screen);
    asr->resume(&screen);
    EXPECT_EQ(recorder->pauses, 1);
    EXPECT_EQ(recorder->resumes, 1);
    EXPECT_EQ(states.last(), RecorderState::Recording);
}

// Dividing each signed 16-bit sample by 32768 maps the range onto -1 up to just under 1, so the
// lowest value gives exactly -1 and the highest gives 32767/32768; empty input gives an empty
// vector.
TEST(AudioSamplesTest, BytesBecomeLittleEndianSamplesOverThirtyTwoThousandSevenHundredSixtyEight) {
    const struct {
        QByteArray bytes;
        std::vector<float> samples;
    } cases[] = {
        {QByteArray("\x00\x80", 2), {-1.0f}},
        {QByteArray("\xFF\x7F", 2), {32767.0f / 32768.0f}},
        {QByteArray("\x00\x00\x01\x00\xFF\xFF", 6), {0.0f, 1.0f / 32768.0f, -1.0f / 32768.0f}},
        {QByteArray("\x00\x40\x7F", 3), {0.5f}}, // the odd last byte is ignored
        {QByteArray(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertBytesToFloat32(c.bytes), c.samples) << c.bytes.toHex().toStdString();
}

// Capacity is 4: after 1 and 2 are taken, 3 sits mid-buffer and 4, 5 and 6 wrap round to fill it.
// Then 7 and 8 overflow it, so it must grow without reordering, and take(10) with six held returns
// only those six.
TEST(AudioSamplesTest, TheRingBufferKeepsOrderAcrossTheWrapAndWhenItGrows) {
    SampleRingBuffer buffer(4);
    buffer.push({1, 2, 3});
    EXPECT_EQ(buffer.take(2), (std::vector<float>{1, 2}));
    buffer.push({4, 5, 6}); // wraps round
    EXPECT_EQ(buffer.size(), 4u);
    buffer.push({7, 8}); // more than the room left
    EXPECT_EQ(buffer.take(10), (std::vector<float>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(buffer.size(), 0u);
}

// Only length is compared: "old lexicon" has the same 11 characters as "new lexicon" and is kept,
// while "older lexicon", with 13, is replaced. The call returns the target path.
TEST(AssetFileTest, ACopyOfTheSameLengthIsKeptAndAnotherIsOverwritten) {
    QTemporaryDir root, folder;
    writeFile(root.filePath("assets/hr/lexicon.txt"), "new lexicon");
    const QString target = QDir(folder.path()).filePath("lexicon.txt");

    EXPECT_EQ(copyAssetFile(root.path(), "assets/hr/lexicon.txt", folder.path()), target);
    EXPECT_EQ(readFile(target), "new lexicon");

    writeFile(target, "old lexicon"); // same length: taken as the copy already made
    copyAssetFile(root.path(), "assets/hr/lexicon.txt", folder.path());
    EXPECT_EQ(readFile(target), "old lexicon");

    writeFile(target, "older lexicon");
    copyAssetFile(root.path(), "assets/hr/lexicon.txt", folder.path());
    EXPECT_EQ(readFile(target), "new lexicon");
}

// A folder already at the target is returned even though the source folder is absent, and a
// missing file throws std::runtime_error and leaves no target file.
TEST(AssetFileTest, AFolderAtTheTargetIsReturnedAndAMissingAssetFails) {
    QTemporaryDir root, folder;
    QDir(folder.path()).mkpath("senseVoice");
    EXPECT_EQ(copyAssetFile(root.path(), "assets/senseVoice", folder.path()),
              QDir(folder.path()).filePath("senseVoice"));
    EXPECT_THROW(copyAssetFile(root.path(), "assets/silero_vad.onnx", folder.path()), std::runtime_error);
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("silero_vad.onnx")));
}

} // namespace
