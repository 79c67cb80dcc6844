/*
 * Runs the voice conversation screen over a scripted gateway, a local read-aloud service, a player
 * that records what it gets, and a scripted microphone and recogniser. The fixture connects the
 * repository and waits for history, then initialises the recogniser and opens the screen, so every
 * test starts while listening. A phrase said into the microphone becomes a chat.send request. A
 * final reply arrives through repo.pendingRunEvent and becomes the subtitle. When speaking is on,
 * the reply is also turned into audio, either by talk.speak on the gateway or by the tts service,
 * and the microphone may be paused during playback.
 */
#include "ui/view_model/VoiceViewModel.h"

#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "data/repository/SettingRepository.h"
#include "data/service/EdgeTTSUtil.h"
#include "data/service/SharedPreferencesService.h"
#include "platform/UiTranslation.h"
#include "support/FakeAsrStack.h"
#include "support/FakeAudioPlayer.h"
#include "support/FakeGateway.h"
#include "support/FakeReadAloudService.h"
#include "support/FakeSpeechSynthesis.h"
#include "support/FakeWebView.h"
#include "support/QuickSessionFactory.h"
#include "support/RunTask.h"
#include "support/TempStorage.h"
#include "ui/view_model/ChatViewModel.h"
#include "ui/view_model/CustomComposerViewModel.h"
#include "ui/view_model/Live2dScreenModel.h"
#include "ui/view_model/Notices.h"
#include "util/DeviceIdentity.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The reply contains markdown, a link and an emoji. kSpoken is the text left once those are
// removed, and it is what talk.speak and the read-aloud service are expected to receive.
const QString kReply = QStringLiteral("**好的**，详情见 https://example.com/a 😀");
const QString kSpoken = QStringLiteral("好的，详情见");

// The voice screen over real parts: a chat view model connected to a scripted gateway, the speech synthesis
// against a local stand-in of the read-aloud service with a player that plays nothing, the recogniser over a
// scripted microphone and engine, and the voice switches in a preferences file of the test's own.
class VoiceViewModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed 32-byte seed gives the same device identity on every run.
        repo.setSessionFactory(quickSessionFactory(DeviceIdentity::fromSeed(QByteArray(32, '\x05'))));
        // History and the session list both answer empty, so loading finishes with no messages.
        gateway.methods["chat.history"] = [](const Json& r) {
            return FakeGateway::ok(r, {{"messages", Json::array()}});
        };
        gateway.methods["sessions.list"] = [](const Json& r) {
            return FakeGateway::ok(r, {{"sessions", Json::array()}});
        };
        // talk.speak turns the requested text into the audio bytes, so the played bytes show which
        // text was spoken.
        gateway.methods["talk.speak"] = [](const Json& r) {
            const QString text = QString::fromStdString(r["params"]["text"].get<std::string>());
            return FakeGateway::ok(r, {{"audioBase64", gatewayAudio(text).toBase64().toStdString()},
                                       {"provider", "openai"},
                                       {"mimeType", "audio/wav"}});
        };
        runTask(repo.connect(GatewayConnectConfig::fromServer(ServerConfig{
            .id = "1", .name = "gw", .host = "127.0.0.1", .port = gateway.port(), .token = "tok"})));
        ASSERT_TRUE(repo.connected());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !repo.historyLoading(); }, 2000));

        // The script maps sample amplitudes to recognised text: speech at 1000 is heard as the
        // first phrase and 2000 as the second. say() picks the phrase by its argument.
        asrStack.script->texts = {{1000, "今天天气怎么样"}, {2000, "算了"}};
        runTask(asrStack.asr->initAsync());
        voice.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return voice.listening(); }, 3000)) << "listening starts at once";
    }

    // The text is prefixed with RIFF but stays readable, so a test can compare played bytes with
    // the text they came from.
    static QByteArray gatewayAudio(const QString& text) { return "RIFF" + text.toUtf8(); }

    // A phrase as the microphone hears it: speech, then enough silence to end it.
    void say(qint16 value) {
        // 1600 samples at the given value are heard as speech, and the following 1024 zero samples
        // are the silence that ends the phrase.
        mic->push(FakeMicrophoneRecorder::samples(value, 1600));
        mic->push(FakeMicrophoneRecorder::samples(0, 1024));
    }
    // Emitting the repository signal directly skips the gateway, so a reply can arrive at any
    // moment, even with no phrase sent.
    void finalReply(const QString& text) { emit repo.pendingRunEvent(text); }
    // player stays null until tts makes its first player, so it is checked before use.
    bool waitForPlayback(qsizetype count = 1) {
        return QTest::qWaitFor([&] { return player && player->played.size() >= count; }, 5000);
    }

    FakeGateway gateway;
    TempStorage storage;
    ServerRepository servers{*storage};
    GatewayRepository repo;
    Notices notices;
    FakeSpeechSynthesis chatSpeech;
    ChatViewModel chat{repo, servers, notices, chatSpeech};
    FakeReadAloudService readAloud;
    QTemporaryDir temp;
    // Points at the newest player made by the factory below. The unique_ptr handed to tts owns it,
    // and the pointer is null until the first playback.
    FakeAudioPlayer* player = nullptr;
    EdgeTTSUtil tts{readAloud.settings(),
                    [this] {
                        auto p = std::make_unique<FakeAudioPlayer>();
                        player = p.get();
                        return p;
                    },
                    temp.path()};
    // Preferences live in an ini file inside temp, so one test's switches never reach another.
    SharedPreferencesService preferences{
        std::make_unique<QSettings>(temp.filePath("prefs.ini"), QSettings::IniFormat)};
    UiTranslation translation;
    SettingRepository settings{preferences, tts, translation};
    FakeAsrStack asrStack;
    // Initialised from asrStack, which is declared above it, so the recorder pointer already
    // exists.
    FakeMicrophoneRecorder* mic = asrStack.recorder;
    // voice is declared last, so every part it refers to is constructed before it and destroyed
    // after it.
    VoiceViewModel voice{chat, *asrStack.asr, tts, settings, notices};
};

TEST_F(VoiceViewModelTest, APhraseIsSentAsHeardAndTheNextOneGoesOutOnceTheRunningReplyIsStopped) {
    say(1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.requests("chat.send").size() == 1; }, 5000));
    EXPECT_TRUE(voice.thinking());
    EXPECT_TRUE(gateway.requests("chat.abort").isEmpty()) << "nothing was running yet";
    const Json first = gateway.requests("chat.send").first()["params"];
    EXPECT_EQ(first["message"], "今天天气怎么样");

    // The gateway holds its answer to the abort: the next phrase must wait for it, or it would go into the
    // run the abort is ending.
    std::optional<Json> abort;
    // Returning nullopt leaves the abort unanswered, and the captured request lets the test answer
    // it by hand later.
    gateway.methods["chat.abort"] = [&](const Json& r) -> std::optional<Json> {
        abort = r;
        return std::nullopt;
    };
    say(2000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return abort.has_value(); }, 5000));
    // The abort names the first send's idempotencyKey as the run to end.
    EXPECT_EQ((*abort)["params"]["runId"], first["idempotencyKey"]);
    // The short wait gives a premature second send time to appear before the count is checked.
    QTest::qWait(100);
    EXPECT_EQ(gateway.requests("chat.send").size(), 1) << "sent into the run the abort is ending";
    // Answering the abort is what releases the waiting second phrase.
    gateway.send(FakeGateway::ok(*abort, Json::object()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.requests("chat.send").size() == 2; }, 5000));
    EXPECT_EQ(gateway.requests("chat.send").last()["params"]["message"], "算了");
}

TEST_F(VoiceViewModelTest, AFailedSendIsShownWithTheGatewaysText) {
    gateway.methods["chat.send"] = [](const Json& r) { return FakeGateway::error(r, "UNAVAILABLE", "忙"); };
    say(1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.shown(); }, 5000));
    EXPECT_EQ(notices.kind(), Notices::Error);
    EXPECT_TRUE(notices.text().contains("忙")) << notices.text().toStdString();
}

TEST_F(VoiceViewModelTest, WithSpeakingOffAReplyOnlyBecomesTheSubtitleAndEndsThinking) {
    // Speaking is on by default, so this switch turns it off.
    settings.switchVoicePlay();
    say(1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return voice.thinking(); }, 5000));
    finalReply(kReply);
    EXPECT_EQ(voice.subtitle(), kReply);
    EXPECT_FALSE(voice.thinking());
    // The wait shows that no synthesis starts late either.
    QTest::qWait(200);
    EXPECT_TRUE(readAloud.syntheses.isEmpty());
    EXPECT_TRUE(gateway.requests("talk.speak").isEmpty());
    EXPECT_EQ(mic->pauses, 0);
}

TEST_F(VoiceViewModelTest, GatewaySpeechAsksNoEdgeSynthesisAndPlaysWhenTheAudioComes) {
    // With gateway speech on, audio comes from talk.speak with the stripped text, and the tts
    // synthesis is not asked.
    settings.setOpenclawTTS(true);
    finalReply(kReply);
    ASSERT_TRUE(waitForPlayback());
    ASSERT_EQ(gateway.requests("talk.speak").size(), 1);
    EXPECT_EQ(gateway.requests("talk.speak").first()["params"]["text"], kSpoken.toStdString());
    EXPECT_EQ(player->playedBytes.first(), gatewayAudio(kSpoken));
    EXPECT_TRUE(readAloud.syntheses.isEmpty());
}

TEST_F(VoiceViewModelTest, ListeningPausesForTheReplyUnlessTheUserMayTalkOverIt) {
    struct Case {
        bool ttsAbort;
        int pausesWhilePlaying;
    };
    // Both cases share one fixture, so pauses, resumes and playbacks are measured as differences
    // from their values before each reply.
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.ttsAbort);
        settings.setTTSAbort(c.ttsAbort);
        const int pausesBefore = mic->pauses, resumesBefore = mic->resumes;
        const qsizetype played = player ? player->played.size() : 0;
        finalReply(kReply);
        ASSERT_TRUE(waitForPlayback(played + 1));
        // Gateway speech is off here, so the bytes come from the read-aloud service.
        EXPECT_EQ(player->playedBytes.last(), FakeReadAloudService::audioFor(kSpoken));
        EXPECT_EQ(mic->pauses - pausesBefore, c.pausesWhilePlaying);
        EXPECT_EQ(mic->resumes, resumesBefore);
        // finish() ends playback before returning, so the resume can be checked right after it.
        player->finish();
        EXPECT_EQ(mic->resumes - resumesBefore, c.pausesWhilePlaying) << "resumed once the reply was spoken";
        EXPECT_TRUE(voice.listening());
    }
}

TEST_F(VoiceViewModelTest, SpeakerOffDuringPlaybackStopsItAndListensAgain) {
    finalReply(kReply);
    ASSERT_TRUE(waitForPlayback());
    // The talk-over setting is off by default, so the reply paused listening once.
    ASSERT_EQ(mic->pauses, 1);
    const int stops = player->stops;
    // Turning the speaker off during a reply stores the setting, stops the player and resumes the
    // paused microphone.
    voice.toggleSpeaker();
    EXPECT_FALSE(voice.voicePlayOn());
    EXPECT_FALSE(settings.isVoicePlayOn());
    EXPECT_GT(player->stops, stops);
    EXPECT_EQ(mic->resumes, 1);
    voice.toggleSpeaker();
    EXPECT_TRUE(voice.voicePlayOn());
}

TEST_F(VoiceViewModelTest, AnEmptyFinalReplyChangesNothing) {
    // The first reply sets the subtitle with speaking off. Speaking is then turned on again, so an
    // empty reply would be spoken if it were not ignored.
    settings.switchVoicePlay();
    finalReply("上一句");
    say(1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return voice.thinking(); }, 5000));
    QSignalSpy changed(&voice, &VoiceViewModel::changed);
    settings.switchVoicePlay();
    // Clearing after the switch leaves only the signals the empty reply itself causes.
    changed.clear();
    finalReply("");
    EXPECT_EQ(voice.subtitle(), "上一句");
    EXPECT_TRUE(voice.thinking());
    EXPECT_TRUE(changed.isEmpty());
    QTest::qWait(200);
    EXPECT_TRUE(readAloud.syntheses.isEmpty());
    EXPECT_TRUE(player == nullptr || player->played.isEmpty());
}

TEST_F(VoiceViewModelTest, WithTheFaceOnTheAvatarGetsTheSameAudio) {
    // With the face shown, reply audio is also handed to the avatar controller.
    settings.switchShowFace();
    FakeWebView view;
    Live2dScreenModel avatar;
    // The avatar gets its controller, a web view and a finished page before any script can reach
    // the view.
    avatar.setController(voice.avatar());
    avatar.start();
    avatar.setWebView(&view);
    avatar.pageFinishedLoading();
    finalReply(kReply);
    ASSERT_TRUE(waitForPlayback());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.scripts.isEmpty(); }, 2000));
    // The avatar gets the same bytes as the player, embedded in its script as a base64 data URI.
    const QString uri = "data:audio/mpeg;base64," + FakeReadAloudService::audioFor(kSpoken).toBase64();
    EXPECT_TRUE(view.scripts.first().contains("const source = '" + uri + "';"));
}

TEST_F(VoiceViewModelTest, MicrophoneButtonStopsAndStartsListening) {
    const int starts = mic->starts;
    voice.toggleMicrophone();
    EXPECT_FALSE(voice.listening());
    // The count is at least one because stopping may reach the recorder more than once.
    EXPECT_GE(mic->stops, 1);
    voice.toggleMicrophone();
    EXPECT_TRUE(voice.listening());
    // Listening restarts asynchronously, so the new recorder start is awaited.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mic->starts == starts + 1; }, 3000));
}

TEST_F(VoiceViewModelTest, RecogniserErrorsOpenTheDialogForAMissingMicrophoneElseABanner) {
    QSignalSpy missing(&voice, &VoiceViewModel::microphoneMissing);
    // The microphone is turned off, every device is removed, and it is turned on again. Starting
    // with no device emits microphoneMissing and shows no banner.
    voice.toggleMicrophone();
    mic->devices.clear();
    voice.toggleMicrophone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return missing.size() == 1; }, 3000));
    EXPECT_FALSE(notices.shown());

    // In the second round a device exists but permission is denied. That shows an error banner and
    // does not emit microphoneMissing again.
    voice.toggleMicrophone();
    mic->devices = QStringList{"mic"};
    mic->permission = false;
    voice.toggleMicrophone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.shown(); }, 3000));
    EXPECT_EQ(notices.kind(), Notices::Error);
    EXPECT_EQ(notices.text(), "未获得麦克风权限，请在系统设置中允许访问麦克风");
    EXPECT_EQ(missing.size(), 1);
}

TEST_F(VoiceViewModelTest, AfterClosingRepliesAndAudioAreLeftAlone) {
    voice.close();
    EXPECT_GE(mic->stops, 1);
    finalReply(kReply);
    // voiceEvent carries base64 gateway audio, which must not play once the screen is closed.
    emit repo.voiceEvent(QString::fromLatin1(QByteArray("RIFFx").toBase64()));
    QTest::qWait(300);
    EXPECT_EQ(voice.subtitle(), "");
    EXPECT_TRUE(readAloud.syntheses.isEmpty());
    EXPECT_TRUE(player == nullptr || player->played.isEmpty());
    EXPECT_EQ(mic->pauses, 0);
}

// The chat screen's composer follows the same recogniser: each gets what was said while it owned the
// microphone, and press-to-talk takes it over from this screen, which shows that it no longer listens.
TEST_F(VoiceViewModelTest, TheComposerAndThisScreenEachGetWhatWasSaidToThem) {
    // The composer uses the same recogniser as the screen.
    CustomComposerViewModel composer(*asrStack.asr);
    QSignalSpy typed(&composer, &CustomComposerViewModel::recognized);
    say(1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.requests("chat.send").size() == 1; }, 5000));
    EXPECT_TRUE(typed.isEmpty());

    const int starts = mic->starts;
    // Starting the composer restarts the recorder and takes the microphone from this screen.
    composer.startRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mic->starts == starts + 1; }, 3000));
    EXPECT_FALSE(voice.listening());
    // Only speech is pushed, and stopRecording ends the phrase in place of trailing silence.
    mic->push(FakeMicrophoneRecorder::samples(2000, 1600));
    composer.stopRecording();
    ASSERT_TRUE(typed.wait(3000));
    EXPECT_EQ(typed.first().at(0).toString(), "算了");
    QTest::qWait(100);
    EXPECT_EQ(gateway.requests("chat.send").size(), 1) << "the screen sends nothing it did not hear";

    // Turning the screen's microphone on takes the recogniser back for this screen.
    voice.toggleMicrophone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return voice.listening() && mic->isRecording(); }, 3000));
    say(1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.requests("chat.send").size() == 2; }, 5000));
    EXPECT_EQ(typed.size(), 1);
}

TEST_F(VoiceViewModelTest, AReplySpokenWhileTheComposerTalksLeavesItsMicrophoneOn) {
    // While the composer owns the microphone, a spoken reply must neither pause it nor resume it
    // afterwards.
    CustomComposerViewModel composer(*asrStack.asr);
    const int starts = mic->starts;
    composer.startRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mic->starts == starts + 1; }, 3000));
    finalReply(kReply);
    ASSERT_TRUE(waitForPlayback());
    EXPECT_EQ(mic->pauses, 0);
    EXPECT_TRUE(mic->isRecording());
    player->finish();
    EXPECT_EQ(mic->resumes, 0);
}

} // namespace
