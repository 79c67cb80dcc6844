/*
 * Tests SettingRepository and the SharedPreferencesService beneath it against an INI file in a
 * temporary directory. EdgeTTSUtil is driven by a fake read-aloud service and a fake audio player.
 * Switches are written to disk at once. The synthesis settings live as one JSON string under
 * "_edgeTTS", which only saveSetting writes; applySavedSetting reads it back and pushes volume,
 * language and voice into the synthesis. The tests cover defaults, restoring, unreadable stored
 * JSON, language changes that keep or pick a voice, and voice lookups when the service fails.
 */
#include "data/repository/SettingRepository.h"

#include "data/service/EdgeTTSUtil.h"
#include "data/service/SharedPreferencesService.h"
#include "platform/UiTranslation.h"
#include "support/FakeAudioPlayer.h"
#include "support/FakeReadAloudService.h"
#include "support/RunTask.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Collects the debug lines printed while it lives.
class DebugLines {
public:
    // A QtMessageHandler is a plain function pointer, so the capture-less lambda reaches the list
    // through the static pointer. A second live instance would take over the collection.
    DebugLines() {
        _lines = &lines;
        _previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                // Only debug messages are kept. Warnings and other types are dropped, not passed
                // to the previous handler, while this object lives.
                if (type == QtDebugMsg)
                    *_lines << text;
            });
    }
    // Restoring the saved handler ends the collection, so lines printed after the scope are not
    // appended to a destroyed list.
    ~DebugLines() { qInstallMessageHandler(_previous); }
    QStringList lines;

private:
    static inline QStringList* _lines = nullptr;
    QtMessageHandler _previous;
};

class SettingRepositoryTest : public ::testing::Test {
protected:
    QString iniFile() const { return dir.filePath("preferences.ini"); }
    // A temporary QSettings on the same file writes the value when it is destroyed at the end of
    // the statement, so it is on disk before open() reads it.
    void store(const QString& key, const QVariant& value) {
        QSettings(iniFile(), QSettings::IniFormat).setValue(key, value);
    }
    QVariant stored(const QString& key) const {
        return QSettings(iniFile(), QSettings::IniFormat).value(key);
    }
    // Each call replaces the preferences and the repository, so a second call reads only what
    // reached the file, as after a restart.
    SettingRepository& open() {
        preferences = std::make_unique<SharedPreferencesService>(
            std::make_unique<QSettings>(iniFile(), QSettings::IniFormat));
        repo = std::make_unique<SettingRepository>(*preferences, tts, translation);
        repo->applySavedSetting();
        return *repo;
    }

    QTemporaryDir dir;
    FakeReadAloudService service;
    UiTranslation translation;
    // Declared after dir and service, which it is built from. It survives every open(), so state
    // it was given earlier carries into later cases.
    EdgeTTSUtil tts{service.settings(), [] { return std::make_unique<FakeAudioPlayer>(); }, dir.path()};
    std::unique_ptr<SharedPreferencesService> preferences;
    std::unique_ptr<SettingRepository> repo;
};

TEST_F(SettingRepositoryTest, PreferencesHaveTheirDefaultsAndKeepWhatIsSaved) {
    SharedPreferencesService prefs(std::make_unique<QSettings>(iniFile(), QSettings::IniFormat));
    struct Case {
        const char* key;
        bool fallback;
        // Member pointers pair each key with its getter and saver, so one loop checks all four
        // switches.
        bool (SharedPreferencesService::*get)() const;
        void (SharedPreferencesService::*save)(bool);
    };
    const Case cases[] = {
        {"isTTSAbort", false, &SharedPreferencesService::getIsTTSAbort,
         &SharedPreferencesService::saveIsTTSAbort},
        {"isOpenclawTTS", false, &SharedPreferencesService::getIsOpenclawTTS,
         &SharedPreferencesService::saveIsOpenclawTTSKey},
        {"isVoicePlayOn", true, &SharedPreferencesService::getIsVoicePlayOn,
         &SharedPreferencesService::saveIsVoicePlayOn},
        {"isShowFace", false, &SharedPreferencesService::getIsShowFace,
         &SharedPreferencesService::saveIsShowFace},
    };
    for (const Case& c : cases) {
        // Each switch first reads its fallback, then the opposite value once saved, and that value
        // must already be in the INI file.
        EXPECT_EQ((prefs.*c.get)(), c.fallback) << c.key;
        (prefs.*c.save)(!c.fallback);
        EXPECT_EQ((prefs.*c.get)(), !c.fallback) << c.key;
        EXPECT_EQ(stored(c.key).toBool(), !c.fallback) << c.key; // on disk at once
    }
    // Nothing stored under "_edgeTTS" reads as no value, not as an empty string.
    EXPECT_EQ(prefs.getEdgeTTSSetting(), std::nullopt);
    prefs.saveEdgeTTSSetting("{}");
    EXPECT_EQ(prefs.getEdgeTTSSetting(), "{}");
    EXPECT_EQ(stored("_edgeTTS").toString(), "{}");
}

TEST_F(SettingRepositoryTest, AFreshInstallationStartsFromTheDefaults) {
    SettingRepository& r = open();
    EXPECT_FALSE(r.isTTSAbort());
    EXPECT_FALSE(r.isOpenclawTTS());
    EXPECT_TRUE(r.isVoicePlayOn());
    EXPECT_FALSE(r.isShowFace());
    EXPECT_EQ(r.volume(), 1.0);
    EXPECT_EQ(r.pitch(), 0.0);
    EXPECT_EQ(r.speechRate(), 1.0);
    EXPECT_EQ(r.language(), "zh-CN");
    EXPECT_EQ(r.voice(), std::nullopt);
    // With no voice chosen, the language goes to the synthesis and the synthesis keeps its default
    // voice.
    EXPECT_EQ(tts.language(), "zh-CN");
    EXPECT_EQ(tts.voice(), EdgeTTSUtil::defaultVoice);
}

TEST_F(SettingRepositoryTest, StoredSettingsAreRestoredAndApplied) {
    struct Case {
        const char* json;
        double volume, pitch, rate;
        const char* language;
        std::optional<QString> voice;
        std::optional<QString> ttsLanguage;
        const char* ttsVoice;
    };
    // In the third row the text volume, the missing pitch, the empty language and the empty voice
    // all keep their initial values 1, 0, "zh-CN" and none; only the rate 1.5 is taken.
    const Case cases[] = {
        // No voice: the language reaches the synthesis.
        {R"({"volume":0.5,"pitch":-100,"rate":2,"language":"en-US","voice":null})", 0.5, -100, 2, "en-US",
         std::nullopt, "en-US", "zh-CN-YunyangNeural"},
        // A voice wins over the language.
        {R"({"volume":0,"pitch":0,"rate":0.5,"language":"zh-CN","voice":"en-US-AriaNeural"})", 0, 0, 0.5,
         "zh-CN", "en-US-AriaNeural", std::nullopt, "en-US-AriaNeural"},
        // Members of the wrong type or empty keep their initial values.
        {R"({"volume":"loud","rate":1.5,"language":"","voice":""})", 1, 0, 1.5, "zh-CN", std::nullopt,
         "zh-CN", "zh-CN-YunyangNeural"},
    };
    for (const Case& c : cases) {
        store("_edgeTTS", c.json);
        // tts outlives each open(), so its voice is reset to keep one row's voice from leaking
        // into the next row's expectation.
        tts.setVoice(EdgeTTSUtil::defaultVoice);
        SettingRepository& r = open();
        EXPECT_EQ(r.volume(), c.volume) << c.json;
        EXPECT_EQ(r.pitch(), c.pitch) << c.json;
        EXPECT_EQ(r.speechRate(), c.rate) << c.json;
        EXPECT_EQ(r.language(), c.language) << c.json;
        EXPECT_EQ(r.voice(), c.voice) << c.json;
        EXPECT_EQ(tts.language(), c.ttsLanguage) << c.json;
        EXPECT_EQ(tts.voice(), c.ttsVoice) << c.json;
        EXPECT_EQ(tts.volume(), c.volume) << c.json;
    }
}

TEST_F(SettingRepositoryTest, UnreadableSettingsFallBackToTheDefaults) {
    // The flag tells whether a debug line is expected. A JSON array or string parses but is not an
    // object, so it falls back silently. Only text that does not parse logs a single line.
    const std::pair<const char*, bool> cases[] = {
        {"[1, 2, 3]", false}, {"\"text\"", false}, {"{not json", true}};
    for (const auto& [json, announced] : cases) {
        store("_edgeTTS", json);
        // Created before open() so it also catches what applySavedSetting prints.
        DebugLines debug;
        SettingRepository& r = open();
        EXPECT_EQ(r.volume(), 1.0) << json;
        EXPECT_EQ(r.language(), "zh-CN") << json;
        if (announced) {
            ASSERT_EQ(debug.lines.size(), 1) << json;
            EXPECT_TRUE(debug.lines[0].startsWith("读取本地 TTS 设置失败，改用默认值: ")) << json;
        } else {
            EXPECT_TRUE(debug.lines.isEmpty()) << json;
        }
    }
}

TEST_F(SettingRepositoryTest, SwitchesAreStoredAtOnceAndNotified) {
    SettingRepository& r = open();
    QSignalSpy changes(&r, &SettingRepository::changed);
    // switchVoicePlay returns the new state. The default is on, so the first call gives false and
    // the second true, each stored at once.
    EXPECT_FALSE(r.switchVoicePlay());
    EXPECT_FALSE(stored("isVoicePlayOn").toBool());
    EXPECT_TRUE(r.switchVoicePlay());
    EXPECT_TRUE(stored("isVoicePlayOn").toBool());
    r.switchShowFace();
    EXPECT_TRUE(stored("isShowFace").toBool());
    r.setTTSAbort(true);
    r.setOpenclawTTS(true);
    // Five notifications: two voice-play switches, the face switch, the abort flag and the
    // OpenClaw flag.
    EXPECT_EQ(changes.size(), 5);
    SettingRepository& reopened = open();
    EXPECT_TRUE(reopened.isVoicePlayOn());
    EXPECT_TRUE(reopened.isShowFace());
    EXPECT_TRUE(reopened.isTTSAbort());
    EXPECT_TRUE(reopened.isOpenclawTTS());
}

TEST_F(SettingRepositoryTest, SynthesisSettingsAreStoredOnlyBySaveSetting) {
    SettingRepository& r = open();
    r.setVolume(0.5);
    r.setPitch(-100);
    r.setSpeechRate(2);
    r.setVoice("zh-CN-XiaoxiaoNeural");
    // The setters reach the synthesis immediately: a volume of 0.5 shows as a prosody volume of
    // "50".
    EXPECT_EQ(tts.prosody().volume, "50");
    EXPECT_EQ(tts.voice(), "zh-CN-XiaoxiaoNeural");
    EXPECT_FALSE(stored("_edgeTTS").isValid());
    r.saveSetting();
    // Keys come out in a fixed order, and pitch and rate are written as doubles with ".0" even
    // though they were set from integers.
    EXPECT_EQ(
        stored("_edgeTTS").toString(),
        R"({"volume":0.5,"pitch":-100.0,"rate":2.0,"language":"zh-CN","voice":"zh-CN-XiaoxiaoNeural"})");
}

TEST_F(SettingRepositoryTest, ALanguageKeepsAVoiceThatSpeaksItElsePicksOne) {
    SettingRepository& r = open();
    r.setVoice("zh-CN-XiaoxiaoNeural");
    // With the fake's voice list, zh-TW keeps the chosen zh-CN voice.
    runTask(r.setLanguageAsync("zh-TW"));
    EXPECT_EQ(r.voice(), "zh-CN-XiaoxiaoNeural");
    // en_US, written with an underscore, is stored as given, yet still selects en-US-AriaNeural
    // for both the repository and the synthesis.
    runTask(r.setLanguageAsync("en_US"));
    EXPECT_EQ(r.language(), "en_US");
    EXPECT_EQ(r.voice(), "en-US-AriaNeural");
    EXPECT_EQ(tts.voice(), "en-US-AriaNeural");
    runTask(
        r.setLanguageAsync("fr-FR")); // nobody speaks it: the voice stays, the language goes to the synthesis
    EXPECT_EQ(r.voice(), "en-US-AriaNeural");
    EXPECT_EQ(tts.language(), "fr-FR");
}

TEST_F(SettingRepositoryTest, VoicesFailWhenTheServiceCannotBeReached) {
    SettingRepository& r = open();
    service.voiceListStatus = 503;
    // A 503 from the voice list makes the voice lookup throw, while the language lookup swallows
    // the failure and returns an empty list.
    EXPECT_THROW(runTask(r.getVoicesAsync()), std::exception);
    EXPECT_TRUE(runTask(r.getLanguagesAsync()).isEmpty());
    service.voiceListStatus = 200;
    EXPECT_EQ(runTask(r.getVoicesAsync()).size(), 3);
    // The three voices of the fake yield two distinct languages in this order.
    EXPECT_EQ(runTask(r.getLanguagesAsync()), (QStringList{"en-US", "zh-CN"}));
}

} // namespace
