/*
 * Drives the Live2d screen's embedded web page through a Live2dController and watches what the
 * page prints to its JavaScript console. The fixture loads the screen's QML with the controller as
 * an initial property, hangs it over the test window and spies on the web view's console signal.
 * Tests hand audio sources to the controller, inject scripts with runInPage and wait for matching
 * console lines. One test builds real MP3 data by writing a WAV tone and running the lame encoder.
 * The others check that odd URLs reach the page intact, and that destroying the screen
 * mid-handover leaves the controller detached with its pending call finished.
 */
#include "support/AppWindowTest.h"
#include "support/RunTask.h"
#include "ui/view_model/Live2dController.h"
#include "ui/view_model/Live2dScreenModel.h"

#include <QFile>
#include <QMetaMethod>
#include <QProcess>
#include <QQmlComponent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>

namespace {

// Half a second of a 440 Hz tone at 24 kHz, encoded as MP3 by lame (MPEG-2 layer III keeps 24 kHz).
QByteArray toneMp3At24kHz(const QTemporaryDir& temp) {
    // count is half a second of samples: 24000 / 2 = 12000.
    constexpr int rate = 24000, count = rate / 2;
    // 16-bit mono PCM takes two bytes per sample, so 12000 samples fill 24000 bytes.
    QByteArray pcm(count * 2, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * i / rate)), pcm.data() + 2 * i);
    // The 44-byte WAV header is appended field by field; the RIFF size is 36 plus the data bytes,
    // here 36 + 24000 = 24036.
    QByteArray wav("RIFF");
    const auto u32 = [&](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    u32(36 + pcm.size());
    wav += "WAVEfmt ";
    // fmt chunk of size 16, PCM format 1, one channel, 24000 Hz, 48000 bytes per second, 2-byte
    // blocks and 16 bits per sample.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    wav += "data";
    u32(pcm.size());
    wav += pcm;
    // The WAV only serves as lame's input; it lives in temp, so it goes away with that directory.
    QFile in(temp.filePath("tone.wav"));
    if (!in.open(QIODevice::WriteOnly))
        return {};
    in.write(wav);
    in.close();
    QProcess lame;
    lame.start("lame", {"--quiet", "-b", "48", in.fileName(), temp.filePath("tone.mp3")});
    // A missing lame, a run longer than 20 s or a nonzero exit code all give an empty result,
    // which the test reports as an encoding failure.
    if (!lame.waitForFinished(20000) || lame.exitCode() != 0)
        return {};
    QFile out(temp.filePath("tone.mp3"));
    return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
}

class Live2dScreenTest : public AppWindowTest {
protected:
    // The controller goes in as an initial property, so the QML already has it during
    // construction; parenting to the content item, a 400 by 600 size and z 1000 put the screen
    // above the window's pages so the driver can find its items.
    void SetUp() override {
        AppWindowTest::SetUp();
        QQmlComponent component(&app.engine(), QUrl("qrc:/qt/qml/KelvarDesk/Live2dScreen.qml"));
        screen.reset(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{"controller", QVariant::fromValue(&controller)}})));
        // An ASSERT in SetUp only ends SetUp, so the QML error text is attached to explain the
        // failure.
        ASSERT_NE(screen, nullptr) << component.errorString().toStdString();
        screen->setParentItem(window()->contentItem());
        screen->setSize({400, 600});
        screen->setZ(1000);
        web = driver->find("live2dWebView", screen.get());
        model = screen->findChild<Live2dScreenModel*>("live2dModel");
        ASSERT_TRUE(web && model);
        const QMetaObject* meta = web->metaObject();
        // The web view is only known here as a QQuickItem, so its console signal is looked up by
        // normalized signature through the meta-object and the spy is built from that QMetaMethod.
        console = std::make_unique<QSignalSpy>(
            web, meta->method(meta->indexOfSignal(QMetaObject::normalizedSignature(
                     "javaScriptConsoleMessage(JavaScriptConsoleMessageLevel,QString,int,QString)"))));
        ASSERT_TRUE(console->isValid());
        // The spy exists before the page finishes loading, so lines logged during the load are
        // kept as well.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->pageLoaded(); }, 20000)) << "the page did not load";
    }

    // The console signal carries level, message, line and source; index 1 is the message text.
    QStringList messages() const {
        QStringList out;
        for (const QList<QVariant>& args : *console)
            out << args.at(1).toString();
        return out;
    }
    // Waits for a console line matching the pattern; its match, or an empty one after the time is up.
    QRegularExpressionMatch waitForMessage(const QString& pattern, int ms = 15000) {
        // Each poll scans every line recorded so far, so a line logged before the call also
        // matches and the first matching line wins; tests clear the spy when an earlier line could
        // match.
        const QRegularExpression re(pattern);
        QRegularExpressionMatch found;
        (void)QTest::qWaitFor(
            [&] {
                for (const QString& m : messages())
                    if (const auto match = re.match(m); match.hasMatch()) {
                        found = match;
                        return true;
                    }
                return false;
            },
            ms);
        // On timeout found is still a default match, whose hasMatch() is false.
        return found;
    }
    void runInPage(const QString& script) {
        // The script's result is not awaited; it reports back only through console lines.
        ASSERT_TRUE(QMetaObject::invokeMethod(web, "runJavaScript", Q_ARG(QString, script)));
    }

    // Declared before screen, so the controller outlives the screen that holds a pointer to it.
    Live2dController controller;
    std::unique_ptr<QQuickItem> screen;
    QQuickItem* web = nullptr;
    Live2dScreenModel* model = nullptr;
    std::unique_ptr<QSignalSpy> console;
};

TEST_F(Live2dScreenTest, Mp3DataUriBecomesWavAtItsOwnRateAndPlaybackEnds) {
    QTemporaryDir temp;
    const QByteArray mp3 = toneMp3At24kHz(temp);
    ASSERT_FALSE(mp3.isEmpty()) << "lame could not encode the tone";
    // runTask lets the controller's task finish before the next line, and by then the playing flag
    // is already set.
    runTask(controller.speakEncodedAudio("data:audio/mpeg;base64," + QString::fromLatin1(mp3.toBase64())));
    EXPECT_TRUE(model->audioPlaying());

    // The page logs the sample rate and sample count of the WAV it built from the decoded MP3.
    const auto converted = waitForMessage("^音频已转为 WAV，采样率 (\\d+)，样本数 (\\d+)$");
    ASSERT_TRUE(converted.hasMatch()) << messages().join('\n').toStdString();
    EXPECT_EQ(converted.captured(1), "24000");
    const int n = converted.captured(2).toInt();
    // The allowed range is 12000 ± 2400 samples.
    EXPECT_NEAR(n, 12000, 2400) << "half a second, give or take the encoder's padding";

    // Fetches the WAV the page keeps at window.__live2dWavUrl and logs its header fields at their
    // fixed offsets, four-byte tags as text, followed by the total byte length.
    runInPage("fetch(window.__live2dWavUrl).then(r => r.arrayBuffer()).then(b => { const v = new DataView(b);"
              " const tag = (at) => String.fromCharCode(...new Uint8Array(b, at, 4));"
              " console.log(['wav', tag(0), v.getUint32(4, true), tag(8), tag(12), v.getUint32(16, true),"
              " v.getUint16(20, true), v.getUint16(22, true), v.getUint32(24, true), v.getUint32(28, true),"
              " v.getUint16(32, true), v.getUint16(34, true), tag(36), v.getUint32(40, true), "
              "b.byteLength].join(' '));"
              "});");
    const auto header = waitForMessage("^wav .*");
    ASSERT_TRUE(header.hasMatch());
    // For n = 12000 the line reads RIFF size 24036, data size 24000 and length 24044; the fmt tag
    // holds a trailing space, hence the two spaces after fmt.
    EXPECT_EQ(header.captured(0), QStringLiteral("wav RIFF %1 WAVE fmt  16 1 1 24000 48000 2 16 data %2 %3")
                                      .arg(36 + 2 * n)
                                      .arg(2 * n)
                                      .arg(44 + 2 * n));

    // Played to its end, or refused by a machine without sound: either way the app leaves the playing state.
    ASSERT_TRUE(waitForMessage("^音频播放(完成|出错)$").hasMatch()) << messages().join('\n').toStdString();
    EXPECT_FALSE(model->audioPlaying());
}

TEST_F(Live2dScreenTest, SourcesWithQuotesAndBackslashesReachThePageUnchanged) {
    // Replaces the page's fetch so every source fails at once with an offline error and logs the
    // exact URL it was given, with no network involved.
    runInPage("window.fetch = (u) => { console.log('fetched ' + u); return Promise.reject(new "
              "Error('offline')); };");
    // Each source holds characters that a JavaScript string literal must escape: a single quote,
    // backslashes, double quotes or a newline.
    const QStringList sources{
        "http://127.0.0.1:9/it's.mp3",
        "http://127.0.0.1:9/a\\b.mp3",
        "http://127.0.0.1:9/\\'x\\\\'y'.mp3",
        "http://127.0.0.1:9/\"q\"\nnext",
    };
    for (const QString& source : sources) {
        // Cleared for each source so the error line of the previous source cannot satisfy the
        // wait.
        console->clear();
        runTask(controller.speakEncodedAudio(source));
        ASSERT_TRUE(waitForMessage("^音频播放出错$").hasMatch()) << messages().join('\n').toStdString();
        EXPECT_TRUE(messages().contains("fetched " + source)) << messages().join('\n').toStdString();
        // Shows that the failure came from the page's WAV conversion step, with the replaced
        // fetch's error text.
        EXPECT_TRUE(messages().contains("音频转 WAV 失败: Error: offline"));
        EXPECT_FALSE(model->audioPlaying());
    }
}

TEST_F(Live2dScreenTest, ClosingWhileAudioIsHandedOverDoesNotFail) {
    runInPage("window.fetch = () => new Promise(() => {});"); // the first audio never arrives
    // The first request starts and its fetch never settles, so it stays in progress.
    runTask(controller.speakEncodedAudio("http://127.0.0.1:9/first.mp3"));
    bool handedOver = false;
    // A coroutine lambda called at once and never awaited: it runs until its co_await suspends,
    // and done turns true only when the second call completes.
    [](Live2dController& c, bool& done) -> QCoro::Task<void> {
        co_await c.speakEncodedAudio("http://127.0.0.1:9/second.mp3");
        done = true;
    }(controller, handedOver);
    // The page logs that it stopped the first audio once the second one takes over.
    ASSERT_TRUE(waitForMessage("^音频播放已停止$").hasMatch());
    // Destroys the screen while the second request is still being handed over.
    screen.reset();
    EXPECT_FALSE(controller.attached());
    // The second call must still end within 3 s once no screen is attached.
    EXPECT_TRUE(QTest::qWaitFor([&] { return handedOver; }, 3000));
    // A later call must also complete with no screen attached.
    runTask(controller.speakEncodedAudio("http://127.0.0.1:9/third.mp3"));
}

} // namespace
