/*
 * Tests CustomComposerViewModel in two groups: its plain helpers for dropped files and URLs, and
 * its voice recording through a SpeechRecognizer. The recording tests run against a FakeAsrStack,
 * which supplies a fake microphone recorder and a script that maps sample values to recognised
 * text. The fixture's QSignalSpy members record each emission of the composer's recognized,
 * recognitionFailed and micDeviceUnavailable signals. Recording runs asynchronously, so each step
 * waits for the recorder's state or a signal before it checks anything. The last two tests share
 * one recognizer between the composer and another QObject owner.
 */
#include "ui/view_model/CustomComposerViewModel.h"

#include "support/FakeAsrStack.h"
#include "support/RunTask.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Any space, tab, quote, $, backtick or shell metacharacter (& ( [ { ; | < * ? !) makes the whole
// path get wrapped in double quotes, and inner double quotes become \". A Windows path with
// backslashes stays bare, and so do the characters in the last case.
TEST(CustomComposerViewModelTest, PathsAreQuotedWhereAShellWouldSplitOrExpandThem) {
    const struct {
        QString path;
        QString expected;
    } cases[] = {
        {"/home/me/report.pdf", "/home/me/report.pdf"},
        {"C:\\Users\\me\\report.pdf", "C:\\Users\\me\\report.pdf"},
        {"/home/me/my report.pdf", "\"/home/me/my report.pdf\""},
        {"/tmp/tab\there", "\"/tmp/tab\there\""},
        {"/tmp/say \"hi\".txt", "\"/tmp/say \\\"hi\\\".txt\""},
        {"/tmp/it's", "\"/tmp/it's\""},
        {"/tmp/$HOME", "\"/tmp/$HOME\""},
        {"/tmp/a`b`", "\"/tmp/a`b`\""},
        {"/tmp/a&b", "\"/tmp/a&b\""},
        {"/tmp/(1)", "\"/tmp/(1)\""},
        {"/tmp/[1]", "\"/tmp/[1]\""},
        {"/tmp/{1}", "\"/tmp/{1}\""},
        {"/tmp/a;b", "\"/tmp/a;b\""},
        {"/tmp/a|b", "\"/tmp/a|b\""},
        {"/tmp/<a>", "\"/tmp/<a>\""},
        {"/tmp/*.log", "\"/tmp/*.log\""},
        {"/tmp/a?", "\"/tmp/a?\""},
        {"/tmp/wow!", "\"/tmp/wow!\""},
        {"/tmp/a-b_c.d~e#f@g%h+i=j,k", "/tmp/a-b_c.d~e#f@g%h+i=j,k"},
    };
    // Streaming the input path names the failing case in the output.
    for (const auto& c : cases)
        EXPECT_EQ(CustomComposerViewModel::_quotePathIfNeeded(c.path), c.expected) << c.path.toStdString();
}

// Paths are joined by single spaces and each one is followed by a space. A path that is blank or
// all whitespace is dropped, and a separator is added only when the current text does not already
// end in a space.
TEST(CustomComposerViewModelTest, DroppedPathsJoinTheTextWithSingleSpaces) {
    const struct {
        const char* name;
        QString current;
        QStringList paths;
        QString expected;
    } cases[] = {
        {"two paths with blanks after one word",
         "look",
         {"/a b/1.png", "/c d/2.png"},
         "look \"/a b/1.png\" \"/c d/2.png\" "},
        {"into an empty field", "", {"/x/y.txt"}, "/x/y.txt "},
        {"text already ending in a space", "see ", {"/x/y.txt"}, "see /x/y.txt "},
        {"blank paths are dropped", "a", {"  ", "/x", ""}, "a /x "},
        {"nothing left: unchanged", "keep", {" ", ""}, "keep"},
    };
    // A new composer is built for each case, so no input mode or other state carries over from the
    // previous one.
    FakeAsrStack speech(false);
    for (const auto& c : cases) {
        CustomComposerViewModel state(*speech.asr);
        EXPECT_EQ(state.insertDroppedPaths(c.current, c.paths), c.expected) << c.name;
    }
}

// A drop that inserts nothing leaves voice mode on. Only a drop that adds a path switches the
// input mode to text.
TEST(CustomComposerViewModelTest, DroppingInVoiceModeSwitchesToText) {
    FakeAsrStack speech(false);
    CustomComposerViewModel state(*speech.asr);
    state.setInputMode(CustomComposerViewModel::InputMode::Voice);
    state.insertDroppedPaths("", {" "});
    EXPECT_EQ(state.inputMode(), CustomComposerViewModel::InputMode::Voice);
    EXPECT_EQ(state.insertDroppedPaths("", {"/x"}), "/x ");
    EXPECT_EQ(state.inputMode(), CustomComposerViewModel::InputMode::Text);
}

// A local file URL becomes its plain path, keeping the space rather than percent-encoding it. A
// non-file URL passes through as its URL string.
TEST(CustomComposerViewModelTest, DroppedUrlsBecomeLocalPaths) {
    EXPECT_EQ(CustomComposerViewModel::pathsOf(
                  {QUrl::fromLocalFile("/tmp/my file.txt"), QUrl("https://example.com/a")}),
              (QStringList{"/tmp/my file.txt", "https://example.com/a"}));
}

// A composer over a recogniser with fakes behind it; value 100 is heard as "你好", 200 as "再见".
class ComposerSpeechTest : public ::testing::Test {
protected:
    // The recognizer is initialised to completion before each test, so startRecording finds it
    // ready.
    void SetUp() override {
        script->texts = {{100, "你好"}, {200, "再见"}};
        runTask(asr->initAsync());
    }
    // startRecording returns before the recorder runs. The helper waits up to two seconds so that
    // the samples pushed next reach a live recording.
    void startTalking() {
        composer.startRecording();
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->isRecording(); }, 2000));
    }
    // Speech still in progress: only a stop turns it into a phrase.
    void speak(qint16 value) { recorder->push(FakeMicrophoneRecorder::samples(value, 1600)); }

    // Members initialise in declaration order. The stack comes first because the references, the
    // composer (built on *asr) and the spies (bound to the composer) all depend on what comes
    // before them.
    FakeAsrStack stack;
    std::shared_ptr<FakeSpeechScript>& script = stack.script;
    FakeMicrophoneRecorder* recorder = stack.recorder;
    std::unique_ptr<SpeechRecognizer>& asr = stack.asr;
    CustomComposerViewModel composer{*asr};
    QSignalSpy recognized{&composer, &CustomComposerViewModel::recognized};
    QSignalSpy failed{&composer, &CustomComposerViewModel::recognitionFailed};
    QSignalSpy noDevice{&composer, &CustomComposerViewModel::micDeviceUnavailable};
};

TEST_F(ComposerSpeechTest, AReleaseSendsTheLastPhraseAndACancelDropsIt) {
    startTalking();
    speak(100);
    composer.stopRecording();
    ASSERT_TRUE(recognized.wait(2000));
    EXPECT_EQ(recognized.takeFirst().at(0).toString(), "你好");

    startTalking();
    speak(200);
    composer.cancelRecording();
    // Leaves 100 ms for a late recognized emission to arrive, so that an empty spy shows the
    // cancel really dropped the phrase.
    QTest::qWait(100);
    EXPECT_TRUE(recognized.isEmpty());

    startTalking(); // the next press sends again
    speak(100);
    composer.stopRecording();
    ASSERT_TRUE(recognized.wait(2000));
    EXPECT_EQ(recognized.takeFirst().at(0).toString(), "你好");
}

TEST_F(ComposerSpeechTest, TheMissingMicrophoneOpensTheDialogAndOtherErrorsAreShown) {
    // A start that ends with no audio must raise micDeviceUnavailable and not recognitionFailed.
    recorder->selfStopping = true; // starts, delivers nothing, stops
    composer.startRecording();
    ASSERT_TRUE(noDevice.wait(2000));
    EXPECT_TRUE(failed.isEmpty());

    recorder->selfStopping = false;
    recorder->permission = false;
    composer.startRecording();
    ASSERT_TRUE(failed.wait(2000));
    EXPECT_EQ(failed.takeFirst().at(0).toString(), "未获得麦克风权限，请在系统设置中允许访问麦克风");
    // The refused permission is reported as a failure only; the device-unavailable count stays at
    // the one from the first start.
    EXPECT_EQ(noDevice.size(), 1);
}

TEST_F(ComposerSpeechTest, APressTakesTheMicrophoneOverFromAScreenThatListens) {
    QObject voiceScreen;
    QStringList heardByVoiceScreen;
    // The recognizer's signal carries the owner that started the recording, so this filter keeps
    // only what reaches the voice screen.
    QObject::connect(asr.get(), &SpeechRecognizer::recognized, [&](QObject* owner, const QString& text) {
        if (owner == &voiceScreen)
            heardByVoiceScreen << text;
    });
    ASSERT_TRUE(runTask(asr->startAsync(&voiceScreen)));
    speak(100);
    composer.startRecording();
    // A second start on the recorder shows that the press restarted the recording for the composer
    // instead of reusing the voice screen's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->starts == 2; }, 2000));
    EXPECT_EQ(asr->owner(), &composer);
    // Speech pushed before the press is finished and handed to the previous owner when ownership
    // changes.
    EXPECT_EQ(heardByVoiceScreen, QStringList{"你好"}) << "said before the press";
    speak(200);
    composer.stopRecording();
    ASSERT_TRUE(recognized.wait(2000));
    EXPECT_EQ(recognized.takeFirst().at(0).toString(), "再见");
    EXPECT_TRUE(recognized.isEmpty());
    // After the takeover, later speech goes only to the composer, never to the earlier owner.
    EXPECT_EQ(heardByVoiceScreen, QStringList{"你好"});
}

// Its going (the chat screen left) stops only a recording of its own.
TEST_F(ComposerSpeechTest, AComposerThatGoesLeavesAnotherScreensRecordingAlone) {
    QObject voiceScreen;
    ASSERT_TRUE(runTask(asr->startAsync(&voiceScreen)));
    { CustomComposerViewModel leaving(*asr); }
    // Gives any stop triggered by the destructor time to act before the checks.
    QTest::qWait(50);
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(asr->owner(), &voiceScreen);

    // Heap-allocated so that its destruction can be placed while the recording it owns is still
    // running.
    auto* pressed = new CustomComposerViewModel(*asr);
    pressed->startRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asr->owner() == pressed && recorder->isRecording(); }, 2000));
    delete pressed;
    // Checked straight after delete with no wait, so the composer's own recording is stopped
    // during destruction.
    EXPECT_FALSE(recorder->isRecording());
}

} // namespace
