/*
 * Tests two pieces: the screen model that turns a controller's encoded audio into scripts run in a
 * web view, and the loopback HTTP server that serves the page's folder. The fixture attaches a
 * controller, starts the model, gives it a FakeWebView and reports the page loaded. The view
 * records each script it runs and, in `at`, when it ran. Whether audio is playing is decided by
 * console messages the page logs. The server tests write raw bytes over a QTcpSocket through
 * `exchange`, so each request reaches the server exactly as written, and they check status lines,
 * bodies, host checks, limits and which addresses the server binds.
 */
#include "ui/view_model/Live2dScreenModel.h"

#include "platform/AssetHttpServer.h"
#include "support/FakeWebView.h"
#include "support/RunTask.h"
#include "ui/view_model/Live2dController.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A script counts as playing `source` when it embeds it as a single-quoted JS constant and calls
// `playAudio(url)`. This is a plain text match, so any change to the spacing or quoting of the
// generated script breaks it.
bool isConversionOf(const QString& script, const QString& source) {
    return script.contains(QStringLiteral("const source = '%1';").arg(source)) &&
           script.contains("playAudio(url)");
}

class Live2dScreenModelTest : public ::testing::Test {
protected:
    // Order matters: the controller is set before `start`, and `pageFinishedLoading` comes last.
    // Audio that arrives before the page has loaded is dropped (see the first test), so without
    // that last call no test here would see a script.
    void SetUp() override {
        model->setController(&controller);
        model->start();
        model->setWebView(&view);
        model->pageFinishedLoading();
    }

    Live2dController controller;
    FakeWebView view;
    // Members are destroyed in reverse order, so the model goes before the view and the controller
    // it points at. Holding it in a unique_ptr lets a test destroy it mid-flight while both of
    // those live on.
    std::unique_ptr<Live2dScreenModel> model = std::make_unique<Live2dScreenModel>();
};

// Neither call produces a script. The first has no view, and the second has a view but no
// `pageFinishedLoading`. The shared `view` gets nothing from the fixture's model either, because
// that model listens to `controller`, not `other`.
TEST_F(Live2dScreenModelTest, AudioBeforeThePageHasLoadedIsDropped) {
    Live2dScreenModel fresh;
    Live2dController other;
    fresh.setController(&other);
    fresh.start();
    runTask(other.speakEncodedAudio("data:audio/mpeg;base64,AAAA"));
    fresh.setWebView(&view);
    runTask(other.speakEncodedAudio("data:audio/mpeg;base64,AAAA"));
    EXPECT_TRUE(view.scripts.isEmpty());
    EXPECT_FALSE(fresh.audioPlaying());
}

// `runTask` only returns once the second reply has been handed over, including its pause. The gap
// between `at[1]` (stop) and `at[2]` (play) must therefore be at least 1000 and under 1500.
TEST_F(Live2dScreenModelTest, SecondReplyStopsTheFirstWaitsASecondThenPlays) {
    runTask(controller.speakEncodedAudio("data:audio/mpeg;base64,QQ=="));
    ASSERT_EQ(view.scripts.size(), 1);
    EXPECT_TRUE(isConversionOf(view.scripts[0], "data:audio/mpeg;base64,QQ=="));
    EXPECT_TRUE(model->audioPlaying());

    runTask(controller.speakEncodedAudio("data:audio/mpeg;base64,Qg=="));
    ASSERT_EQ(view.scripts.size(), 3);
    EXPECT_EQ(view.scripts[1], "stopAudio();");
    EXPECT_TRUE(isConversionOf(view.scripts[2], "data:audio/mpeg;base64,Qg=="));
    EXPECT_GE(view.at[2] - view.at[1], 1000);
    EXPECT_LT(view.at[2] - view.at[1], 1500);
    EXPECT_TRUE(model->audioPlaying());
}

// Only exact matches of the three end texts stop playback. The same text with a trailing full stop
// or a leading space does not, and neither do the conversion log lines.
TEST_F(Live2dScreenModelTest, OnlyThePagesThreeEndTextsEndPlayback) {
    struct Case {
        QString message;
        bool ends;
    };
    const Case cases[] = {
        {"音频播放完成", true},           {"音频播放已停止", true},
        {"音频播放出错", true},           {"音频已转为 WAV，采样率 24000，样本数 10", false},
        {"音频转 WAV 失败: boom", false}, {"音频播放完成。", false},
        {" 音频播放出错", false},
    };
    for (const Case& c : cases) {
        // A plain URL is passed as the source unchanged, just as a data URL is.
        runTask(controller.speakEncodedAudio("https://example.invalid/a.mp3"));
        ASSERT_TRUE(model->audioPlaying());
        model->consoleMessage(c.message);
        EXPECT_EQ(model->audioPlaying(), !c.ends) << c.message.toStdString();
        // Each round ends with a real end text, so the next round starts from not-playing and
        // plays at once instead of taking the stop-and-wait path.
        model->consoleMessage("音频播放完成");
        view.scripts.clear();
    }
}

// Once an end text has arrived, no `stopAudio();` comes between the two conversions, so only two
// scripts are recorded.
TEST_F(Live2dScreenModelTest, AfterPlaybackEndsTheNextReplyPlaysAtOnce) {
    runTask(controller.speakEncodedAudio("a.mp3"));
    model->consoleMessage("音频播放完成");
    runTask(controller.speakEncodedAudio("b.mp3"));
    ASSERT_EQ(view.scripts.size(), 2);
    EXPECT_TRUE(isConversionOf(view.scripts[1], "b.mp3"));
}

// The second reply is started but not awaited. It runs up to its one-second pause after
// `stopAudio();`, and the model is destroyed during that pause. The pause still completes, but it
// runs nothing in the view, and the detached controller's later audio reaches no screen.
TEST_F(Live2dScreenModelTest, ClosingWhileHandingOverDetachesAndLaterAudioGoesNowhere) {
    runTask(controller.speakEncodedAudio("a.mp3"));
    bool handedOver = false;
    // The call runs until its first suspension before returning here, which is what lets the next
    // line already see `stopAudio();`. The returned task is not kept.
    [](Live2dController& c, bool& done) -> QCoro::Task<void> {
        co_await c.speakEncodedAudio("b.mp3");
        done = true;
    }(controller, handedOver);
    ASSERT_EQ(view.scripts.last(), "stopAudio();");
    model.reset();
    EXPECT_FALSE(controller.attached());
    // `qWaitFor` spins the event loop so that the pending pause can finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return handedOver; }, 2000));
    EXPECT_EQ(view.scripts.size(), 2) << "nothing is run once the screen has closed";
    runTask(controller.speakEncodedAudio("c.mp3"));
    EXPECT_EQ(view.scripts.size(), 2);
}

// Giving the model a new controller detaches the old one, so the old controller's audio is ignored
// and exactly one script comes from the new one.
TEST_F(Live2dScreenModelTest, AnotherControllerTakesTheScreenAndTheOldOneLetsGo) {
    Live2dController next;
    model->setController(&next);
    EXPECT_FALSE(controller.attached());
    EXPECT_TRUE(next.attached());
    runTask(controller.speakEncodedAudio("old.mp3"));
    runTask(next.speakEncodedAudio("new.mp3"));
    ASSERT_EQ(view.scripts.size(), 1);
    EXPECT_TRUE(isConversionOf(view.scripts[0], "new.mp3"));
}

// With the view cleared, a reply runs no script and playing stays false.
TEST_F(Live2dScreenModelTest, WithoutAWebViewNothingIsMarkedPlaying) {
    model->setWebView(nullptr);
    runTask(controller.speakEncodedAudio("a.mp3"));
    EXPECT_FALSE(model->audioPlaying());
}

// ---- the page server
// ---------------------------------------------------------------------------------------

// Bytes written as they go over the wire (so that a path is not tidied up on the way); the whole answer.
QByteArray exchange(quint16 port, const QByteArray& request) {
    // Returns an empty array when no connection is made within 2 s. On a timeout it records a
    // failure but still returns whatever was read.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(2000))
        return {};
    socket.write(request);
    QByteArray answer;
    // Done once the socket has closed, or once the head is complete and the body has reached
    // Content-Length. An answer with no Content-Length is done as soon as its head is.
    const auto complete = [&] {
        answer += socket.readAll();
        const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
        if (headerEnd < 0 || socket.state() == QAbstractSocket::UnconnectedState)
            return socket.state() == QAbstractSocket::UnconnectedState;
        const QRegularExpressionMatch length = QRegularExpression("(?i)content-length: *(\\d+)")
                                                   .match(QString::fromLatin1(answer.left(headerEnd)));
        // For example, with "\r\n\r\n" found at 100 the body starts at 104, so with Content-Length
        // 17 this waits until the answer holds at least 121 bytes.
        return !length.hasMatch() || answer.size() - headerEnd - 4 >= length.captured(1).toLongLong();
    };
    if (!QTest::qWaitFor(complete, 3000))
        ADD_FAILURE() << "no whole answer to " << request.left(80).toStdString();
    return answer;
}

// One request as a browser would send it to the address the page server names.
QByteArray rawRequest(quint16 port, const QByteArray& method, const QByteArray& target) {
    // The Host header carries no port, yet the cases below still expect 200 with it. `Connection:
    // close` lets the server end the exchange by closing.
    return exchange(port,
                    method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

// Only `site` is served, and `secret` sits beside it. Each way of climbing out (literal "..",
// percent-encoded dots, and going up past the root from `sub`) must give 404 and never the file's
// contents.
TEST(AssetHttpServerTest, ServesTheFolderAndNothingBesideIt) {
    QTemporaryDir temp;
    QDir(temp.path()).mkpath("site/sub");
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(temp.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("site/index.html", "<html>home</html>");
    write("site/sub/index.html", "<html>sub</html>");
    write("site/app.js", "let a;");
    write("secret", "secret");
    AssetHttpServer server(temp.filePath("site"));
    // Port 0 lets the system pick a free port; a returned 0 means listening failed.
    const quint16 port = server.listen(0);
    ASSERT_NE(port, 0);

    struct Case {
        QByteArray method, target, status, body;
    };
    const Case cases[] = {
        {"GET", "/", "200", "<html>home</html>"},    {"GET", "/index.html", "200", "<html>home</html>"},
        {"GET", "/sub/", "200", "<html>sub</html>"}, {"GET", "/app.js", "200", "let a;"},
        {"GET", "/missing.html", "404", ""},         {"GET", "/../secret", "404", ""},
        {"GET", "/%2e%2e/secret", "404", ""},        {"GET", "/sub/../../secret", "404", ""},
        {"POST", "/index.html", "405", ""},
    };
    for (const Case& c : cases) {
        const QByteArray answer = rawRequest(port, c.method, c.target);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 " + c.status)) << c.target.toStdString() << "\n"
                                                               << answer.toStdString();
        if (!c.body.isEmpty()) {
            EXPECT_TRUE(answer.endsWith(c.body)) << c.target.toStdString();
        }
        // Checks that no case, whatever its status, returns the neighbouring file as a body.
        EXPECT_FALSE(answer.contains("\r\n\r\nsecret")) << c.target.toStdString();
    }
    const QByteArray js = rawRequest(port, "GET", "/app.js");
    // Either of the two JavaScript media types is accepted.
    EXPECT_TRUE(js.contains("Content-Type: text/javascript") ||
                js.contains("Content-Type: application/javascript"))
        << js.toStdString();
}

// The folder the request tests below serve.
class AssetHttpServerLimitsTest : public ::testing::Test {
protected:
    // Writes the 17-byte `kPage` as the root's index page for every limits test.
    void SetUp() override {
        QFile page(temp.filePath("index.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(kPage);
    }
    quint16 listen(AssetHttpServer& server) {
        const quint16 port = server.listen(0);
        EXPECT_NE(port, 0);
        return port;
    }
    static QByteArray get(quint16 port) {
        // Unlike `rawRequest`, this names the port in Host and does not ask the server to close,
        // so `exchange` finishes through Content-Length.
        return "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n";
    }
    static inline const QByteArray kPage = "<html>home</html>";
    QTemporaryDir temp;
};

// Only what a browser showing the page asks for is answered: a DNS-rebinding page names another host.
TEST_F(AssetHttpServerLimitsTest, AnswersGetAndHeadForItsOwnAddressOnly) {
    AssetHttpServer server(temp.path());
    const quint16 port = listen(server);
    const QByteArray self = "127.0.0.1:" + QByteArray::number(port);
    const struct {
        const char* what;
        QByteArray request;
        QByteArray status;
        bool withPage;
    } cases[] = {
        {"GET naming the page's address", get(port), "200", true},
        {"HEAD: the same headers, no body", "HEAD / HTTP/1.1\r\nHost: " + self + "\r\n\r\n", "200", false},
        {"another name for this machine",
         "GET / HTTP/1.1\r\nHost: localhost:" + QByteArray::number(port) + "\r\n\r\n", "403", false},
        {"a rebound name", "GET / HTTP/1.1\r\nHost: evil.example:" + QByteArray::number(port) + "\r\n\r\n",
         "403", false},
        {"another port", "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port + 1) + "\r\n\r\n",
         "403", false},
        {"no host", "GET / HTTP/1.1\r\n\r\n", "403", false},
        {"two hosts", "GET / HTTP/1.1\r\nHost: " + self + "\r\nHost: evil.example\r\n\r\n", "400", false},
        {"POST", "POST / HTTP/1.1\r\nHost: " + self + "\r\nContent-Length: 3\r\n\r\nabc", "405", false},
        {"PUT", "PUT / HTTP/1.1\r\nHost: " + self + "\r\n\r\n", "405", false},
        {"an absolute target", "GET http://127.0.0.1/ HTTP/1.1\r\nHost: " + self + "\r\n\r\n", "400", false},
        {"not HTTP", "hello\r\n\r\n", "400", false},
    };
    // Only the plain GET should end with the page. HEAD, refused and malformed requests end
    // without it.
    for (const auto& c : cases) {
        const QByteArray answer = exchange(port, c.request);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 " + c.status)) << c.what << "\n" << answer.toStdString();
        EXPECT_EQ(answer.endsWith(kPage), c.withPage) << c.what;
    }
    // HEAD must report the page's length (17) as if sending it, yet end right after the blank line
    // that closes the head.
    const QByteArray head = exchange(port, "HEAD / HTTP/1.1\r\nHost: " + self + "\r\n\r\n");
    EXPECT_TRUE(head.contains("Content-Length: " + QByteArray::number(kPage.size()) + "\r\n"))
        << head.toStdString();
    EXPECT_TRUE(head.endsWith("\r\n\r\n"));
}

// A body is never read: the server answers the head and closes while the sender still has most of it.
TEST_F(AssetHttpServerLimitsTest, ClosesOnABigUploadWithoutReadingIt) {
    AssetHttpServer server(temp.path());
    const quint16 port = listen(server);
    constexpr qint64 kBody = 32 * 1024 * 1024;
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(client.waitForConnected(2000));
    qint64 sent = 0;
    // `bytesWritten` fires from the event loop that `qWaitFor` spins, and counts the bytes handed
    // on to the system.
    QObject::connect(&client, &QTcpSocket::bytesWritten, [&](qint64 n) { sent += n; });
    client.write("POST / HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                 "\r\nContent-Length: 1073741824\r\n\r\n");
    // Declares 1 GiB but queues only 32 MiB. The server must drop the connection before half of
    // that, 16 MiB, has left the client, and within 10 s.
    client.write(QByteArray(kBody, 'x'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }, 10000))
        << "still open after " << sent << " bytes";
    EXPECT_LT(sent, kBody / 2);
}

TEST_F(AssetHttpServerLimitsTest, BoundsTheHeadTheConnectionsAndTheirSilence) {
    // Limits: three connections at once, a head of at most 1024 bytes, and 300 ms of silence
    // before a connection is dropped.
    AssetHttpServer server(
        temp.path(),
        {.maxConnections = 3, .maxHeadBytes = 1024, .idleTimeout = std::chrono::milliseconds(300)});
    const quint16 port = listen(server);
    // A 2000-byte target pushes the head past 1024 bytes, which gives 431.
    EXPECT_TRUE(
        exchange(port, "GET /" + QByteArray(2000, 'a') + " HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 431"));

    // Three connections that say nothing, or not all of a request, hold every place.
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int i = 0; i < 3; ++i) {
        silent.push_back(std::make_unique<QTcpSocket>());
        silent.back()->connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(silent.back()->waitForConnected(2000));
    }
    // A partial head with no blank line still holds its place just as a silent connection does.
    silent[0]->write("GET / HTTP/1.1\r\nHost: 127.0.0.1");
    // All three places are taken, so a fourth connection gets 503.
    EXPECT_TRUE(exchange(port, get(port)).startsWith("HTTP/1.1 503"));
    // Closed once their time is up, which makes room again.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(silent.begin(), silent.end(), [](const auto& socket) {
                return socket->state() == QAbstractSocket::UnconnectedState;
            });
        },
        3000));
    // Once the server has dropped the idle connections after 300 ms, a new GET is served again.
    EXPECT_TRUE(exchange(port, get(port)).startsWith("HTTP/1.1 200"));
}

TEST(AssetHttpServerTest, ListensOnLoopbackOnly) {
    // Serves the model's own asset folder, so `/` must answer 200 there too.
    AssetHttpServer server(Live2dScreenModel::kAssetRoot);
    const quint16 port = server.listen(0);
    ASSERT_NE(port, 0);
    EXPECT_TRUE(rawRequest(port, "GET", "/").startsWith("HTTP/1.1 200"));
    const auto addresses = QNetworkInterface::allAddresses();
    // Picks any IPv4 address of this machine that is not loopback; connecting there must fail
    // because the server binds to loopback only.
    const auto outside = std::find_if(addresses.begin(), addresses.end(), [](const QHostAddress& a) {
        return !a.isLoopback() && a.protocol() == QAbstractSocket::IPv4Protocol;
    });
    if (outside == addresses.end())
        GTEST_SKIP() << "this machine has no address but loopback";
    QTcpSocket socket;
    socket.connectToHost(*outside, port);
    EXPECT_FALSE(socket.waitForConnected(2000)) << outside->toString().toStdString();
}

TEST_F(Live2dScreenModelTest, APortInUseLeadsThePageToAnotherOne) {
    QTcpServer blocker;
    // The result is ignored: whether this listen succeeds or another program already holds the
    // port, the port is busy.
    blocker.listen(QHostAddress::LocalHost, Live2dScreenModel::kPort); // may already be taken by another app
    Live2dScreenModel second;
    second.start();
    const QUrl url = second.pageUrl();
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.host(), "127.0.0.1");
    EXPECT_NE(url.port(), Live2dScreenModel::kPort);
    EXPECT_EQ(url.path(), "/index.html");
    const QByteArray answer = rawRequest(url.port(), "GET", "/index.html");
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.left(200).toStdString();
    // The served page defines the two functions that the model's scripts call.
    EXPECT_TRUE(answer.contains("function playAudio(") && answer.contains("function stopAudio("));
}

} // namespace
