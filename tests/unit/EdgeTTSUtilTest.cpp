/*
 * Drives EdgeTTSUtil against a scripted read-aloud service and a fake audio player. It covers
 * prosody text, voice and locale settings, audio type detection, the access code and markup,
 * retries, cancellation and the voice list. The fixture's player factory records the newest player
 * in player, so tests can inspect what was played and finish playback. Audio files go under the
 * temporary directory's edge_tts folder, and runTask blocks until a coroutine ends, passing on its
 * exceptions. EdgeTTSClient's static helpers are checked without a service, and the last test uses
 * the real player.
 */
#include "data/service/EdgeTTSUtil.h"

#include "platform/EdgeTTSError.h"
#include "platform/MediaAudioPlayer.h"
#include "support/FakeAudioPlayer.h"
#include "support/FakeReadAloudService.h"
#include "support/RunTask.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class EdgeTTSUtilTest : public ::testing::Test {
protected:
    // With 2 retries at a 100 ms delay there are at most three connection attempts, and the retry
    // test expects the waits to grow from about 100 to about 200 ms. The factory leaves ownership
    // with EdgeTTSUtil and keeps only a raw pointer in player, which stays null until the first
    // playback asks for a player.
    std::unique_ptr<EdgeTTSUtil> make(EdgeTTSSettings settings) {
        return std::make_unique<EdgeTTSUtil>(
            settings,
            [this] {
                auto p = std::make_unique<FakeAudioPlayer>();
                player = p.get();
                return p;
            },
            temp.path(), EdgeTTSTimings{.retries = 2, .retryDelay = 100ms});
    }
    // Returns the code of the EdgeTTSError the task throws, or an empty string if it finishes.
    // Other exceptions pass through.
    QString codeOf(QCoro::Task<QByteArray> task) {
        try {
            runTask(std::move(task));
        } catch (const EdgeTTSError& e) {
            return e.code();
        }
        return {};
    }
    QStringList audioFiles() const { return QDir(temp.filePath("edge_tts")).entryList(QDir::Files); }

    FakeReadAloudService service;
    QTemporaryDir temp;
    FakeAudioPlayer* player = nullptr;
    // Declared after service, temp and player, so those members are already built when make reads
    // service.settings() and temp.path().
    std::unique_ptr<EdgeTTSUtil> tts = make(service.settings());
};

TEST(EdgeTTSProsodyTest, ClampsAndWritesEachFormAsTheServiceTakesIt) {
    struct Case {
        double rate, pitch, volume;
        const char *rateText, *pitchText, *volumeText;
    };
    // Rate is clamped to 0.5–2.0 and written with two decimals. Pitch is rounded to whole Hz with
    // halves going away from zero (0.4 gives +0Hz, -0.5 gives -1Hz), clamped to ±100 and always
    // signed. Volume is clamped to 0–1 and written as a rounded percent, so 0.555 gives 56 and
    // 0.995 gives 100.
    const Case cases[] = {
        {1.0, 0.0, 1.0, "1.00", "+0Hz", "100"},   {3.0, 0.4, 0.555, "2.00", "+0Hz", "56"},
        {0.1, 0.5, -1.0, "0.50", "+1Hz", "0"},    {1.25, -0.5, 0.5, "1.25", "-1Hz", "50"},
        {0.5, 250.0, 0.0, "0.50", "+100Hz", "0"}, {2.0, -30.0, 2.0, "2.00", "-30Hz", "100"},
        {1.0, 12.0, 0.004, "1.00", "+12Hz", "0"}, {1.0, -1000.0, 0.995, "1.00", "-100Hz", "100"},
    };
    EdgeTTSUtil tts(
        EdgeTTSSettings{}, [] { return std::make_unique<FakeAudioPlayer>(); }, QDir::tempPath());
    for (const Case& c : cases) {
        tts.setSpeechRate(c.rate);
        tts.setPitch(c.pitch);
        tts.setVolume(c.volume);
        const EdgeTTSProsody p = tts.prosody();
        EXPECT_EQ(p.rate, c.rateText) << c.rate;
        EXPECT_EQ(p.pitch, c.pitchText) << c.pitch;
        EXPECT_EQ(p.volume, c.volumeText) << c.volume;
    }
}

TEST(EdgeTTSVoiceSettingTest, VoiceClearsTheLanguageAndLocalesAreCanonical) {
    EdgeTTSUtil tts(
        EdgeTTSSettings{}, [] { return std::make_unique<FakeAudioPlayer>(); }, QDir::tempPath());
    EXPECT_EQ(tts.voice(), "zh-CN-YunyangNeural");
    EXPECT_EQ(EdgeTTSUtil::defaultLocale, "zh-CN");
    EXPECT_EQ(tts.language(), std::nullopt);
    // Trimmed, with the underscore written as a hyphen.
    tts.setLanguage(" zh_CN ");
    EXPECT_EQ(tts.language(), "zh-CN");
    // Choosing a voice drops any language set before it.
    tts.setVoice("en-US-AriaNeural");
    EXPECT_EQ(tts.voice(), "en-US-AriaNeural");
    EXPECT_EQ(tts.language(), std::nullopt);
    // A blank language clears the setting rather than storing spaces.
    tts.setLanguage("   ");
    EXPECT_EQ(tts.language(), std::nullopt);
}

TEST(EdgeTTSAudioTypeTest, ExtensionFollowsTheFirstBytes) {
    // Known leading signatures select wav, ogg or webm. Anything else falls back to mp3, including
    // empty input and input too short to hold a signature, such as the three bytes "RIF".
    const std::pair<QByteArray, const char*> cases[] = {
        {"RIFF\x24\0\0\0WAVE", "wav"},
        {"OggS\0\x02", "ogg"},
        {"\x1A\x45\xDF\xA3\x01", "webm"},
        {"ID3\x04\0", "mp3"},
        {"\xFF\xF3\x64", "mp3"},
        {"RIF", "mp3"},
        {"", "mp3"},
        {"hello", "mp3"},
    };
    for (const auto& [bytes, extension] : cases)
        EXPECT_EQ(EdgeTTSUtil::audioExtensionOf(bytes), extension) << bytes.toHex().toStdString();
}

TEST(EdgeTTSClientTest, AccessCodeIsTheHashOfTheRoundedFileTimeAndToken) {
    // 2026-12-15 19:40:07 UTC: file time 13411395607 s, rounded down to 13411395600 s = 134113956000000000
    // ticks.
    const QDateTime at = QDateTime::fromString("2026-12-15T19:40:07Z", Qt::ISODate);
    const QByteArray expected =
        QCryptographicHash::hash("134418372000000000TOKEN", QCryptographicHash::Sha256).toHex().toUpper();
    EXPECT_EQ(EdgeTTSClient::secMsGec(at, "TOKEN"), QString::fromLatin1(expected));
    // Moving back 7 s and then forward 299 s stays within the same 300-second step and keeps the
    // code. Moving 300 s forward reaches the next step and changes it.
    EXPECT_EQ(EdgeTTSClient::secMsGec(at.addSecs(-7 + 299), "TOKEN"), QString::fromLatin1(expected));
    EXPECT_NE(EdgeTTSClient::secMsGec(at.addSecs(-7 + 300), "TOKEN"), QString::fromLatin1(expected));
}

TEST(EdgeTTSClientTest, MarkupEscapesTheTextAndNamesTheLanguage) {
    const EdgeTTSProsody prosody{.rate = "1.00", .pitch = "+0Hz", .volume = "100"};
    // The text is escaped for XML, including the single quote that delimits attributes. With no
    // language given, this markup carries zh-CN; an explicit language replaces it.
    EXPECT_EQ(EdgeTTSClient::ssml({.voice = "zh-CN-YunyangNeural"}, "a<b & 'c'", prosody),
              "<speak version='1.0' xmlns='http://www.w3.org/2001/10/synthesis' xml:lang='zh-CN'>"
              "<voice name='zh-CN-YunyangNeural'><prosody pitch='+0Hz' rate='1.00' volume='100'>"
              "a&lt;b &amp; &apos;c&apos;</prosody></voice></speak>");
    EXPECT_TRUE(EdgeTTSClient::ssml({.voice = "zh-CN-YunyangNeural", .language = "zh-TW"}, "x", prosody)
                    .contains("xml:lang='zh-TW'"));
}

TEST_F(EdgeTTSUtilTest, APhraseIsSynthesisedWithTheRightRequestAndPlayedFromATemporaryFile) {
    QSignalSpy completions(tts.get(), &EdgeTTSUtil::playbackCompleted);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    // Surrounding spaces are trimmed before synthesis, as the expected markup below shows.
    ASSERT_TRUE(runTask(tts->speakAsync("  你好，世界  ")));
    ASSERT_EQ(service.syntheses.size(), 1);
    const FakeReadAloudService::Synthesis& s = service.syntheses[0];

    EXPECT_EQ(s.handshake.url.path(), "/consumer/speech/synthesize/readaloud/edge/v1");
    const QUrlQuery query(s.handshake.url);
    EXPECT_EQ(query.queryItemValue("TrustedClientToken"), FakeReadAloudService::kToken);
    EXPECT_EQ(query.queryItemValue("Sec-MS-GEC"),
              EdgeTTSClient::secMsGec(before, FakeReadAloudService::kToken));
    EXPECT_EQ(query.queryItemValue("Sec-MS-GEC-Version"),
              QString("1-") + FakeReadAloudService::kBrowserVersion);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(query.queryItemValue("ConnectionId")).hasMatch());
    EXPECT_EQ(s.handshake.headers.value("origin"), "chrome-extension://jdiccldimpdaibmpdkjnbmckianbfold");
    EXPECT_TRUE(s.handshake.headers.value("user-agent").contains("Edg/130.0.0.0"));
    EXPECT_EQ(s.handshake.headers.value("pragma"), "no-cache");

    // The configuration message goes first and the markup second. Boundary metadata is switched
    // off and the output is requested as mp3.
    ASSERT_EQ(s.messages.size(), 2);
    EXPECT_TRUE(s.messages[0].contains("Path:speech.config\r\n"));
    EXPECT_TRUE(s.messages[0].contains(
        R"("metadataoptions":{"sentenceBoundaryEnabled":"false","wordBoundaryEnabled":"false"},)"
        R"("outputFormat":"audio-24khz-96kbitrate-mono-mp3")"));
    EXPECT_TRUE(s.messages[1].contains("Content-Type:application/ssml+xml\r\n"));
    EXPECT_EQ(s.ssml(), "<speak version='1.0' xmlns='http://www.w3.org/2001/10/synthesis' xml:lang='zh-CN'>"
                        "<voice name='zh-CN-YunyangNeural'><prosody pitch='+0Hz' rate='1.00' volume='100'>"
                        "你好，世界</prosody></voice></speak>");

    // The frames' audio, joined, in a file named by the time and the audio's type.
    ASSERT_EQ(player->played.size(), 1);
    EXPECT_EQ(player->playedBytes[0], FakeReadAloudService::audioFor("你好，世界"));
    EXPECT_TRUE(
        QRegularExpression("/edge_tts/edge_tts_play_\\d{13}\\.mp3$").match(player->played[0]).hasMatch());
    EXPECT_EQ(player->volume, 1.0);
    // The file exists only while it plays: finish() on the fake player deletes it and emits
    // playbackCompleted once.
    EXPECT_EQ(audioFiles().size(), 1);
    player->finish();
    EXPECT_TRUE(audioFiles().isEmpty());
    EXPECT_EQ(completions.size(), 1);
}

TEST_F(EdgeTTSUtilTest, ProsodyAndVoiceOfTheMomentGoIntoTheMarkup) {
    tts->setVoice("zh-CN-XiaoxiaoNeural");
    tts->setPitch(-30);
    tts->setVolume(0.555);
    tts->setSpeechRate(1);
    ASSERT_TRUE(runTask(tts->speakAsync("再见")));
    EXPECT_TRUE(service.syntheses[0].ssml().contains(
        "<voice name='zh-CN-XiaoxiaoNeural'><prosody pitch='-30Hz' rate='1.00' volume='56'>再见</prosody>"));
    // The player gets the volume unrounded, while the markup carries the rounded percent, 56.
    EXPECT_DOUBLE_EQ(player->volume, 0.555);
}

TEST_F(EdgeTTSUtilTest, TwoFailuresAreRetriedAfterOneAndTwoDelays) {
    service.failHandshakes = 2;
    ASSERT_TRUE(runTask(tts->speakAsync("重试")));
    // Two failed handshakes use up both retries, so the third attempt succeeds, giving three
    // upgrades in all.
    ASSERT_EQ(service.upgrades.size(), 3);
    // Timers may fire a few per cent early.
    const qint64 first = service.upgrades[0].at.msecsTo(service.upgrades[1].at);
    const qint64 second = service.upgrades[1].at.msecsTo(service.upgrades[2].at);
    // With a retryDelay of 100 ms, the second wait is about twice the first.
    EXPECT_GE(first, 90);
    EXPECT_GE(second, 180);
    EXPECT_GT(second, first);
    EXPECT_EQ(player->playedBytes.value(0), FakeReadAloudService::audioFor("重试"));
}

TEST_F(EdgeTTSUtilTest, AThirdFailureIsReportedAndNothingPlays) {
    QSignalSpy errors(tts.get(), &EdgeTTSUtil::errorReported);
    service.failHandshakes = 3;
    // Three failures exhaust the two retries. speakAsync returns false and reports a single error,
    // not one per attempt.
    EXPECT_FALSE(runTask(tts->speakAsync("失败")));
    EXPECT_EQ(service.upgrades.size(), 3);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0][0].toString().startsWith("无法连接朗读服务"))
        << errors[0][0].toString().toStdString();
    EXPECT_TRUE(player == nullptr || player->played.isEmpty());
}

TEST_F(EdgeTTSUtilTest, TheAudioPlayerIsMadeAtTheFirstPlayback) {
    tts->initSetting();
    tts->setVolume(0.5);
    tts->stop();
    // Neither settings calls nor stop made before any playback call the factory.
    EXPECT_EQ(player, nullptr);
    ASSERT_TRUE(runTask(tts->speakAsync("你好")));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->played.size(), 1);
    // The volume set earlier is applied once the player is made.
    EXPECT_DOUBLE_EQ(player->volume, 0.5);
}

TEST_F(EdgeTTSUtilTest, VoiceAndTextErrorsAreNotRetried) {
    QSignalSpy errors(tts.get(), &EdgeTTSUtil::errorReported);
    tts->setVoice("zh-CN-NobodyNeural"); // well formed, but the service has no audio for it
    EXPECT_EQ(codeOf(tts->synthesizeAsync("你好")), "invalid_voice");
    // A well-formed but unknown voice is found out only by the service, which is asked once and
    // not again.
    EXPECT_EQ(service.syntheses.size(), 1);

    tts->setVoice("not a voice");
    EXPECT_EQ(codeOf(tts->synthesizeAsync("你好")), "invalid_voice");
    tts->setVoice("en-US-AriaNeural");
    tts->setLanguage("zh-CN");
    EXPECT_EQ(codeOf(tts->synthesizeAsync("你好")), "invalid_voice_locale");
    EXPECT_EQ(codeOf(tts->synthesizeAsync("  ")), "empty_text");
    // Only the first call reached the service. A malformed voice, a voice whose locale differs
    // from the set language, and blank text are all refused before connecting.
    EXPECT_EQ(service.upgrades.size(), 1);
    EXPECT_TRUE(errors.isEmpty()); // synthesize leaves reporting to its caller
}

TEST_F(EdgeTTSUtilTest, OnlyTheNewestOfQuickRequestsIsHeard) {
    service.answerDelayMs = 150;
    QList<bool> results;
    // Parameters, not captures: the coroutine outlives the lambda object.
    auto speak = [](EdgeTTSUtil* tts, QString text, QList<bool>* results) -> QCoro::Task<void> {
        *results << co_await tts->speakAsync(text);
    };
    speak(tts.get(), "第一句", &results);
    speak(tts.get(), "第二句", &results);
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }, 5000));
    // The first request is overtaken by the second while its answer is delayed by 150 ms. It
    // returns false, and only the second request's audio plays.
    EXPECT_EQ(results, (QList<bool>{false, true}));
    ASSERT_EQ(player->playedBytes.size(), 1);
    EXPECT_EQ(player->playedBytes[0], FakeReadAloudService::audioFor("第二句"));

    // stop drops what is still on its way.
    speak(tts.get(), "第三句", &results);
    tts->stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 3; }, 5000));
    EXPECT_FALSE(results[2]);
    EXPECT_EQ(service.syntheses.size(), 3); // it was asked for, and arrived
    EXPECT_EQ(player->playedBytes.size(), 1);
}

TEST_F(EdgeTTSUtilTest, BlankTextNeitherStopsNorAsks) {
    ASSERT_TRUE(runTask(tts->speakAsync("在播放")));
    const int stops = player->stops;
    // Whitespace-only text returns false early: the current playback is not stopped and no
    // connection is opened.
    EXPECT_FALSE(runTask(tts->speakAsync(" \n\t ")));
    EXPECT_EQ(player->stops, stops);
    EXPECT_EQ(service.upgrades.size(), 1);
}

TEST_F(EdgeTTSUtilTest, RefusedAccessCodeTakesTheServiceClockAndTriesOnce) {
    // A three-hour skew makes the service refuse the first access code. The client then adopts the
    // service's clock and succeeds on the second upgrade, without using a further retry.
    service.clockOffsetMs = 3 * 3600 * 1000;
    ASSERT_TRUE(runTask(tts->speakAsync("时钟")));
    ASSERT_EQ(service.upgrades.size(), 2);
    EXPECT_TRUE(service.upgrades[0].refused);
    EXPECT_FALSE(service.upgrades[1].refused);
    EXPECT_EQ(player->playedBytes.value(0), FakeReadAloudService::audioFor("时钟"));

    // The voice list corrects itself from its own refusal.
    EdgeTTSUtil other(
        service.settings(), [] { return std::make_unique<FakeAudioPlayer>(); }, temp.path());
    service.clockOffsetMs = -2 * 3600 * 1000;
    service.httpRequests.clear();
    // With a skew the other way, the voice list also needs two requests: the refused one and the
    // corrected one.
    EXPECT_EQ(runTask(other.getVoicesAsync(true)).size(), 3);
    EXPECT_EQ(service.httpRequests.size(), 2);
}

TEST_F(EdgeTTSUtilTest, VoiceListIsReadCachedAndItsLanguagesAreDistinctAndSorted) {
    service.voiceList = R"([
        {"Name": "n1", "ShortName": "zh-CN-A", "Gender": "Female", "Locale": "zh-CN", "FriendlyName": "A", "Status": "GA"},
        {"Name": "n2", "ShortName": "zh-CN-B", "Gender": "Male", "Locale": " zh_cn ", "FriendlyName": "B"},
        {"Name": "n3", "ShortName": "en-US-C", "Locale": "en-US"},
        {"Name": "n4", "ShortName": "xx-D", "Locale": ""},
        "not a voice"
    ])";
    // Locales are canonicalised, so " zh_cn " merges into zh-CN, then deduplicated and sorted. The
    // empty locale adds no language.
    EXPECT_EQ(runTask(tts->getLanguagesAsync()), (QStringList{"en-US", "zh-CN"}));
    const QList<VoiceMap> maps = runTask(tts->getVoiceMapsAsync());
    // The bare string entry is skipped, but the voice with an empty locale is kept, giving four
    // maps.
    ASSERT_EQ(maps.size(), 4);
    EXPECT_EQ(maps[0], (VoiceMap{{"name", "zh-CN-A"},
                                 {"locale", "zh-CN"},
                                 {"gender", "Female"},
                                 {"identifier", "zh-CN-A"},
                                 {"friendly_name", "A"},
                                 {"status", "GA"}}));
    // A missing Gender reads as an empty string.
    EXPECT_EQ(maps[2].value("gender"), "");
    EXPECT_EQ(service.httpRequests.size(), 1); // kept after the first success
    const FakeReadAloudService::Request& r = service.httpRequests[0];
    EXPECT_EQ(r.url.path(), "/consumer/speech/synthesize/readaloud/voices/list");
    EXPECT_EQ(QUrlQuery(r.url).queryItemValue("trustedclienttoken"), FakeReadAloudService::kToken);
    EXPECT_TRUE(r.headers.value("sec-ch-ua").contains("\"Microsoft Edge\";v=\"130\""));
}

TEST_F(EdgeTTSUtilTest, AFailedVoiceListIsReportedNotKeptAndPassedOnWhenAsked) {
    QSignalSpy errors(tts.get(), &EdgeTTSUtil::errorReported);
    service.voiceListStatus = 500;
    // Without the flag, a failure yields an empty list; with true, it throws. Both calls report,
    // giving two errors.
    EXPECT_TRUE(runTask(tts->getVoicesAsync()).isEmpty());
    EXPECT_THROW(runTask(tts->getVoicesAsync(true)), EdgeTTSError);
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0][0].toString(), "朗读服务出错（HTTP 500）");
    service.voiceListStatus = 200;
    EXPECT_EQ(runTask(tts->getVoicesAsync()).size(), 3);
    // The failure was not kept, so the call after recovery makes a third request.
    EXPECT_EQ(service.httpRequests.size(), 3);
}

TEST_F(EdgeTTSUtilTest, PickedVoicePrefersTheExactLocaleThenTheLanguage) {
    service.voiceList =
        R"([{"ShortName": "zh-TW-A", "Locale": "zh-TW"}, {"ShortName": "zh-CN-B", "Locale": "zh-CN"},
                            {"ShortName": "en-GB-C", "Locale": "en-GB"}])";
    // The requested locale is canonicalised before matching. With no exact match, the lookup falls
    // back to a voice of the same language: zh-HK gets the zh-TW voice, which is listed first, and
    // en gets en-GB-C.
    EXPECT_EQ(runTask(tts->pickVoiceForLocaleAsync("zh_cn")), "zh-CN-B");
    EXPECT_EQ(runTask(tts->pickVoiceForLocaleAsync("zh-HK")), "zh-TW-A");
    EXPECT_EQ(runTask(tts->pickVoiceForLocaleAsync("en")), "en-GB-C");
    EXPECT_EQ(runTask(tts->pickVoiceForLocaleAsync("fr-FR")), std::nullopt);
    EXPECT_EQ(runTask(tts->pickVoiceForLocaleAsync("  ")), std::nullopt);
}

TEST_F(EdgeTTSUtilTest, Base64CarriesTheAudioToPlayLater) {
    const QString base64 = runTask(tts->getTtsAudioBase64Async("头像"));
    EXPECT_EQ(QByteArray::fromBase64(base64.toLatin1()), FakeReadAloudService::audioFor("头像"));
    // An empty string plays nothing and does not even create the player.
    tts->playBase64("");
    EXPECT_EQ(player, nullptr);
    tts->playBase64(QString::fromLatin1(QByteArray("OggS-audio").toBase64()));
    ASSERT_EQ(player->played.size(), 1);
    // The extension comes from the decoded bytes, which begin with the ogg signature.
    EXPECT_TRUE(player->played[0].endsWith(".ogg"));
}

// No audio device here: the real player must fail quietly, report the end and leave no file behind.
TEST(MediaAudioPlayerTest, PlaybackWithoutAnAudioDeviceEndsQuietly) {
    QTemporaryDir temp;
    FakeReadAloudService service;
    EdgeTTSUtil tts(
        service.settings(), [] { return std::make_unique<MediaAudioPlayer>(); }, temp.path());
    QSignalSpy completions(&tts, &EdgeTTSUtil::playbackCompleted);
    ASSERT_TRUE(runTask(tts.speakAsync("没有声卡")));
    // The signal may already have fired during runTask, so an earlier emission counts as well as
    // one within ten seconds.
    EXPECT_TRUE(completions.wait(10000) || !completions.isEmpty());
    EXPECT_TRUE(QDir(temp.filePath("edge_tts")).entryList(QDir::Files).isEmpty());
}

} // namespace
