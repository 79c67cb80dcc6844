/*
 * Tests the QR scan view model end to end against a scripted FakeGateway. The fixture wires
 * repositories, a router, notices and a fake camera. Each test shows a setup code to the camera, a
 * picture or the clipboard, then checks the connect requests the gateway received, the server
 * saved, the notices shown and where the router ended. A redeemed code drives two connects: a
 * bootstrap connect as a node with the code's token, then a verifying operator connect with a
 * device token taken from the bootstrap hello, before the server is saved. openScanScreen must run
 * after the router exists and before any scan, because the view model takes its camera and
 * collaborators there.
 */
#include "ui/view_model/QrScanViewModel.h"

#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/FakeGateway.h"
#include "support/QrPng.h"
#include "support/RunTask.h"
#include "support/TempDataDir.h"
#include "support/TempDeviceIdentity.h"
#include "support/TempStorage.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"
#include "ui/view_model/ServerViewModel.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

// Reaches the private static _splitEndpoint so the endpoint table test at the end can call it
// directly.
struct QrScanViewModelTestAccess {
    static QrScanViewModel::Endpoint splitEndpoint(const QString& url) {
        return QrScanViewModel::_splitEndpoint(url);
    }
};

namespace {

// A camera that sees what the test shows it.
class FakeQrCamera : public QrCamera {
public:
    bool available() const override { return true; }
    // starts and stops only count calls; tests compare them before and after a scan to tell a
    // paused camera from one that resumed.
    void start() override { ++starts; }
    void stop() override { ++stops; }
    void setVideoSink(QVideoSink*) override {}
    // Emits detected with exactly the given texts, so a test can hand over several candidates at
    // once, empty ones included.
    void show(const QStringList& texts) { emit detected(texts); }
    int starts = 0;
    int stops = 0;
};

// Lines the scan screen logs, caught while a test runs.
class LogCatcher {
public:
    LogCatcher() {
        // Enables every level of the QrScanScreen category, so its lower-level lines reach the
        // handler below at all.
        QLoggingCategory::setFilterRules(QStringLiteral("QrScanScreen.*=true"));
        // s_lines is static and shared by every catcher, so each new one starts it empty.
        s_lines.clear();
        // The handler is a captureless lambda, so it can only write to the static list; the
        // previous handler is kept for the destructor to put back.
        _previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
                // Only this category's lines are kept; messages from other categories are dropped
                // and not passed on.
                if (QLatin1String(context.category) == QLatin1String("QrScanScreen"))
                    s_lines << text;
            });
    }
    ~LogCatcher() {
        qInstallMessageHandler(_previous);
        // An empty rule string returns logging to its default filtering.
        QLoggingCategory::setFilterRules(QString());
    }
    static inline QStringList s_lines;

private:
    QtMessageHandler _previous;
};

// Listens on port 0 to get a free port from the system; the server closes when it goes out of
// scope, so the returned port has nothing listening and serves as an unreachable address.
quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// What a gateway answers a bootstrap connect with: the device tokens it hands out (none: the key left out).
Json operatorHello(const Json& deviceTokens) {
    Json hello = FakeGateway::standardHello();
    // The bootstrap connect itself is granted as a node with no scopes; any operator role comes
    // only from the deviceTokens entries.
    hello["auth"] = {{"role", "node"}, {"scopes", Json::array()}};
    if (!deviceTokens.is_null())
        hello["auth"]["deviceTokens"] = deviceTokens;
    return hello;
}

Json deviceTokenEntry(const char* role, const char* token, const Json& scopes) {
    return Json{{"role", role}, {"deviceToken", token}, {"scopes", scopes}, {"issuedAtMs", 1797318082213}};
}

// The token carries spaces on both sides; the first test expects "dev-token-1" to be sent and
// saved, so it checks trimming.
const Json kAdminEntry = deviceTokenEntry("operator", "  dev-token-1 ", {"operator.admin", "operator.read"});

class QrScanViewModelTest : public ::testing::Test {
protected:
    TempDeviceIdentity identity;
    TempStorage storage;
    std::unique_ptr<ServerRepository> servers;
    // Members are built in declaration order, so identity exists before its provider is passed
    // here.
    GatewayRepository gateway{identity.provider()};
    std::unique_ptr<ServerViewModel> serverViewModel;
    std::unique_ptr<Router> router;
    Notices notices;
    FakeGateway fake;
    // Points into the camera owned by scan; each openScanScreen replaces both, so it is valid only
    // for the current scan screen.
    FakeQrCamera* camera = nullptr;
    // Declared after router, notices and serverViewModel, so it is destroyed before the
    // collaborators it was given.
    std::unique_ptr<QrScanViewModel> scan;
    // Collects each notice text at the moment it becomes shown, in order, so tests can check both
    // which notices appeared and how many.
    QStringList shown;

    void SetUp() override {
        servers = std::make_unique<ServerRepository>(*storage);
        serverViewModel = std::make_unique<ServerViewModel>(gateway, *servers);
        router = std::make_unique<Router>(*servers);
        // Runs before the default hello is set; that is harmless, because nothing connects until a
        // code is scanned.
        openScanScreen();
        QObject::connect(&notices, &Notices::noticeChanged, [this] {
            if (notices.shown())
                shown << notices.text();
        });
        // By default the bootstrap hello hands out one admin operator entry, so a plain scan pairs
        // with full access.
        fake.hello = operatorHello(Json::array({kAdminEntry}));
    }

    // A new scan screen over the connect screen, as the user opens it; one that paired has gone to the chat.
    void openScanScreen() {
        // The scan screen sits on top of the connect screen: popping returns there, and a finished
        // pairing leaves for /index.
        router->go("/conn_gateway");
        router->push("/qr_scan");
        // A fresh view model per call; the previous one and its camera are destroyed, which is why
        // camera is reset on the next lines.
        scan = std::make_unique<QrScanViewModel>();
        auto fakeCamera = std::make_unique<FakeQrCamera>();
        camera = fakeCamera.get();
        scan->setCamera(std::move(fakeCamera));
        scan->setCollaborators(serverViewModel.get(), router.get(), &notices);
        // A short rescan delay lets the pause after a failed or invalid code end quickly inside
        // the test's waits.
        scan->setRescanDelay(std::chrono::milliseconds(20));
    }

    static QString setupCode(const QString& url, const QStringList& urls = {}) {
        // The plain JSON form of a setup code; "boot-1" is what the first test expects the
        // bootstrap connect to authenticate with, and urls adds advertised fallback addresses.
        Json code{{"url", toStd(url)}, {"bootstrapToken", "boot-1"}};
        if (!urls.isEmpty())
            code["urls"] = toJsonArray(urls);
        return toQString(code.dump());
    }

    QString fakeUrl(const QString& path = {}) const {
        return "ws://127.0.0.1:" + QString::number(fake.port()) + path;
    }

    // Shows the code to the camera and waits until the screen is ready for the next one or has left.
    void scanAndSettle(const QString& code) {
        camera->show({code});
        // The screen counts as settled once it stops handling a code or has navigated to /index;
        // 10 seconds is the upper bound.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !scan->handling() || router->location() == "/index"; }, 10000));
    }

    // Empty when no server is selected, which the tests read as nothing saved.
    std::optional<ServerConfig> saved() const { return servers->selectedServer(); }
};

TEST_F(QrScanViewModelTest, BootstrapsThenVerifiesAndSavesADeviceTokenServer) {
    // Scopes no gateway would list, a blank one and one of the wrong type, are left out.
    fake.hello = operatorHello(Json::array(
        {deviceTokenEntry("operator", "  dev-token-1 ", {"operator.admin", " ", "operator.read", 7})}));
    // Lets the fake hand out the entry with the blank and numeric scopes, which no gateway would
    // send.
    fake.helloOutOfProtocol = true;
    scanAndSettle(setupCode(fakeUrl()));
    const QList<Json> connects = fake.requests("connect");
    // Exactly two connects: the bootstrap with the code's token, then the verification with the
    // device token.
    ASSERT_EQ(connects.size(), 2);
    const Json& bootstrap = connects[0]["params"];
    EXPECT_EQ(bootstrap["client"]["id"], "node-host");
    EXPECT_EQ(bootstrap["client"]["mode"], "node");
    EXPECT_EQ(bootstrap["role"], "node");
    EXPECT_EQ(bootstrap["scopes"], Json::array());
    EXPECT_EQ(bootstrap["auth"], (Json{{"bootstrapToken", "boot-1"}}));
    const Json& verification = connects[1]["params"];
    EXPECT_EQ(verification["client"]["mode"], "ui");
    EXPECT_EQ(verification["role"], "operator");
    // The blank scope and the number 7 are dropped; the remaining scopes keep their order.
    EXPECT_EQ(verification["scopes"], (Json{"operator.admin", "operator.read"}));
    EXPECT_EQ(verification["caps"], Json::array());
    // The padded token from the hello is sent trimmed.
    EXPECT_EQ(verification["auth"], (Json{{"token", "dev-token-1"}}));

    ASSERT_TRUE(saved());
    EXPECT_EQ(saved()->host, "127.0.0.1");
    EXPECT_EQ(saved()->port, fake.port());
    EXPECT_EQ(saved()->name, "127.0.0.1:" + QString::number(fake.port()));
    EXPECT_EQ(saved()->token, "dev-token-1");
    EXPECT_EQ(saved()->authMode, "device-token");
    EXPECT_FALSE(saved()->useTLS);
    EXPECT_EQ(saved()->operatorScopes, (QStringList{"operator.admin", "operator.read"}));
    EXPECT_EQ(servers->servers().size(), 1);
    EXPECT_EQ(shown, QStringList{"配对成功（完整访问）"});
    EXPECT_EQ(router->location(), "/index");
    // Stopped once on success and not started again, because the screen has left.
    EXPECT_EQ(camera->stops, 1);
}

TEST_F(QrScanViewModelTest, WhatTheBootstrapHelloHandsOutDecidesTheOutcome) {
    const struct {
        const char* what;
        Json deviceTokens;
        QString notice;
        std::optional<QStringList> scopes; // none: nothing saved
        // Four cases: scopeless operator entry → limited access with operator.read saved;
        // node-only or no deviceTokens → the node-host notice, nothing saved; a blank operator
        // token beside a non-object entry → the no-operator-token notice.
        bool outOfProtocol = false;        // entries no gateway would hand out
    } cases[] = {
        {"an operator entry without scopes", Json::array({{{"role", "operator"}, {"deviceToken", "d"}}}),
         "配对成功（受限访问）", QStringList{"operator.read"}, true},
        {"only a node entry", Json::array({deviceTokenEntry("node", "n", Json::array())}),
         "这是节点主机（Node host）配对码，需要在电脑上执行 openclaw node run --pair "
         "命令，本应用不能作为节点接入。",
         std::nullopt},
        {"no deviceTokens at all", Json(),
         "这是节点主机（Node host）配对码，需要在电脑上执行 openclaw node run --pair "
         "命令，本应用不能作为节点接入。",
         std::nullopt},
        {"an operator entry with a blank token",
         Json::array({"x", deviceTokenEntry("operator", " ", {"operator.read"})}),
         "网关未返回 operator 设备授权令牌，无法建立聊天会话。", std::nullopt, true},
    };
    // All cases share one fixture and one fake gateway; only fake.hello and the out-of-protocol
    // flag change between them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        fake.hello = operatorHello(c.deviceTokens);
        fake.helloOutOfProtocol = c.outOfProtocol;
        const int startsBefore = camera->starts;
        scanAndSettle(setupCode(fakeUrl()));
        ASSERT_EQ(shown, QStringList{c.notice});
        if (c.scopes) {
            ASSERT_TRUE(saved());
            EXPECT_EQ(saved()->operatorScopes, *c.scopes);
            // The next case starts from a new scan screen with no server saved.
            serverViewModel->deleteServer(saved()->id);
            openScanScreen();
        } else {
            EXPECT_FALSE(saved());
            // Scanning resumes after the pause.
            EXPECT_GT(camera->starts, startsBefore);
        }
    }
}

TEST_F(QrScanViewModelTest, FallsBackToAnAdvertisedAddressOnlyWhenTheFirstIsUnreachable) {
    LogCatcher log;
    // The main address is the closed port, while the fake is listed only as an advertised
    // fallback.
    const QString unreachable = "ws://127.0.0.1:" + QString::number(closedPort());
    scanAndSettle(setupCode(unreachable, {fakeUrl()}));
    ASSERT_TRUE(saved());
    EXPECT_EQ(saved()->port, fake.port());
    // The log line is the only evidence that the fallback route, not the main one, was used.
    EXPECT_TRUE(LogCatcher::s_lines.contains("gateway bootstrap fell back to an advertised route"));

    // An authentication refusal is final: the advertised address is not tried.
    serverViewModel->deleteServer(saved()->id);
    openScanScreen();
    shown.clear();
    FakeGateway refusing;
    // The refusing gateway answers every connect with this error, which counts as an
    // authentication refusal.
    refusing.connectFailure = Json{{"code", "INVALID_REQUEST"}, {"message", "bootstrap token invalid"}};
    const int before = fake.connections();
    scanAndSettle(setupCode("ws://127.0.0.1:" + QString::number(refusing.port()), {fakeUrl()}));
    // An unchanged connection count on the fake proves the advertised address was never tried
    // after the refusal.
    EXPECT_EQ(fake.connections(), before);
    // The gateway's message is shown as it is, with no failure prefix.
    EXPECT_EQ(shown, QStringList{"bootstrap token invalid"});
    EXPECT_FALSE(saved());

    // Nothing answers at all: the connection's own failure, marked as a failed pairing.
    shown.clear();
    // No advertised addresses this time, so the connection error itself becomes the notice.
    scanAndSettle(setupCode(unreachable));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("配对失败：")) << shown[0].toStdString();
}

TEST_F(QrScanViewModelTest, DropsTheAddressPathWithAWarning) {
    LogCatcher log;
    // The path "/gw" is dropped; host and port are still saved, and a warning is logged.
    scanAndSettle(setupCode(fakeUrl("/gw")));
    ASSERT_TRUE(saved());
    EXPECT_EQ(saved()->host, "127.0.0.1");
    EXPECT_EQ(saved()->port, fake.port());
    EXPECT_TRUE(
        LogCatcher::s_lines.contains("gateway route carries a base path; ServerConfig cannot store it"));
}

TEST_F(QrScanViewModelTest, AnInvalidCodeKeepsTheCameraScanning) {
    // Not a setup code in any form, so nothing is connected and the camera keeps running.
    scanAndSettle("not a setup code");
    EXPECT_EQ(shown, QStringList{"无效的配对码，未识别到网关配置"});
    EXPECT_EQ(camera->stops, 0);
    EXPECT_FALSE(scan->handling());
    EXPECT_EQ(fake.connections(), 0);
}

TEST_F(QrScanViewModelTest, OnlyTheFirstOfTwoQuickDetectionsIsRedeemed) {
    // The empty first candidate is passed over in favour of the code; the second detection arrives
    // while the first is still being handled.
    camera->show({"", setupCode(fakeUrl())});
    camera->show({setupCode(fakeUrl())});
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->location() == "/index"; }, 10000));
    // Waits 100 ms beyond arrival at /index so that a second redemption, if one had started, would
    // have time to show up.
    QTest::qWait(100);
    // Two connects make exactly one redemption: one bootstrap plus one verification.
    EXPECT_EQ(fake.requests("connect").size(), 2);
    EXPECT_EQ(servers->servers().size(), 1);
}

// 127.0.0.2 answers on this machine, but is no local-network host by the rule the code's main address must
// pass.
TEST_F(QrScanViewModelTest, AFallbackTheTokenWouldReachInTheClearIsNeverTried) {
    QTcpServer outside;
    ASSERT_TRUE(outside.listen(QHostAddress("127.0.0.2"), 0)) << outside.errorString().toStdString();
    int reached = 0;
    QObject::connect(&outside, &QTcpServer::newConnection, [&] {
        ++reached;
        // Accepted connections are closed at once; only the count matters.
        delete outside.nextPendingConnection();
    });
    const QString unreachable = "ws://127.0.0.1:" + QString::number(closedPort());
    scanAndSettle(setupCode(unreachable, {"ws://127.0.0.2:" + QString::number(outside.serverPort())}));
    // Gives a late connection attempt time to land before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(reached, 0);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("配对失败：")) << shown[0].toStdString();
    EXPECT_FALSE(saved());
}

TEST_F(QrScanViewModelTest, AGatewayAskingForApprovalOpensThePairingScreen) {
    // A NOT_PAIRED refusal whose details carry PAIRING_REQUIRED and a request id sends the user to
    // the pairing screen instead of showing a notice.
    const Json notPaired{{"code", "NOT_PAIRED"},
                         {"message", "pairing required"},
                         {"details", {{"code", "PAIRING_REQUIRED"}, {"requestId", "req-9"}}}};
    fake.connectFailure = notPaired;
    camera->show({setupCode(fakeUrl())});
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->location() == "/gateway_pairing"; }, 10000));
    // The request id travels as the extra of the route on top of the stack.
    EXPECT_EQ(router->extraAt(router->depth() - 1).toString(), "req-9");
    // Going back gives up: scanning resumes.
    const int starts = camera->starts;
    // A pop with no argument gives up: handling ends, scanning resumes, no notice is shown, and no
    // connect is retried.
    router->pop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scan->handling(); }, 2000));
    EXPECT_GT(camera->starts, starts);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(fake.requests("connect").size(), 1);

    // "重试连接" before the owner approved asks again; once approved, the same code pairs.
    camera->show({setupCode(fakeUrl())});
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->location() == "/gateway_pairing"; }, 10000));
    // pop(true) asks for a retry; the fake still refuses, so the pairing screen opens again,
    // making three connects in all.
    router->pop(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->location() == "/gateway_pairing"; }, 10000));
    EXPECT_EQ(fake.requests("connect").size(), 3);
    fake.connectFailure.reset();
    // Refusal cleared, so this retry completes the bootstrap and the verification with the same
    // code.
    router->pop(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->location() == "/index"; }, 10000));
    EXPECT_EQ(shown, QStringList{"配对成功（完整访问）"});
    ASSERT_TRUE(saved());
    EXPECT_EQ(saved()->token, "dev-token-1");
    // The camera stayed off while the code was being redeemed.
    EXPECT_EQ(camera->starts, starts + 1);
}

// The gateway's own code, a minute after its expiry: the screen says so and waits to be asked to scan again.
TEST_F(QrScanViewModelTest, AnExpiredCodeIsToldApartAndScanningWaits) {
    // Counts emissions, so the test can check that the expiry flag changed exactly once.
    QSignalSpy expiredChanges(scan.get(), &QrScanViewModel::codeExpiredChanged);
    Json code{{"url", toStd(fakeUrl())},
              {"bootstrapToken", "boot-1"},
              {"expiresAtMs", QDateTime::currentMSecsSinceEpoch() - 60'000}};
    // The same code given as unpadded base64url text, a form the scanner also accepts; its expiry
    // lies one minute in the past.
    scanAndSettle(
        QString::fromLatin1(QByteArray::fromStdString(code.dump())
                                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));
    EXPECT_TRUE(scan->codeExpired());
    EXPECT_EQ(expiredChanges.size(), 1);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(fake.connections(), 0);
    // The camera is stopped, and unlike an invalid code it is not restarted after the pause; it
    // waits for scanAgain.
    EXPECT_EQ(camera->stops, 1);
    const int starts = camera->starts;

    // Clears the expired state and starts the camera once.
    scan->scanAgain();
    EXPECT_FALSE(scan->codeExpired());
    EXPECT_EQ(camera->starts, starts + 1);

    // A fresh code after an expired one pairs as usual.
    code["expiresAtMs"] = QDateTime::currentMSecsSinceEpoch() + 600'000;
    scanAndSettle(toQString(code.dump()));
    EXPECT_EQ(shown, QStringList{"配对成功（完整访问）"});
}

TEST_F(QrScanViewModelTest, ReadsCodesFromPicturesAndTheClipboard) {
    const QString code = setupCode(fakeUrl());
    TempDataDir dir;
    const QString picture = dir.file("code.png");
    // Writes the code as a QR picture so it can be read back from a file.
    ASSERT_TRUE(qrImage(code).save(picture));
    // runTask waits for the asynchronous scan to finish before the notices are checked.
    runTask(scan->scanImageFileAsync(QUrl::fromLocalFile(picture)));
    EXPECT_EQ(shown, QStringList{"配对成功（完整访问）"});

    const struct {
        const char* what;
        std::function<void()> fill;
        QString notice;
    } cases[] = {
        {"a picture", [&] { QGuiApplication::clipboard()->setImage(qrImage(code)); }, "配对成功（完整访问）"},
        // As a browser or a screenshot tool copies a picture: its PNG bytes, and no decoded image.
        {"a picture as image/png only",
         [&] {
             // The clipboard takes ownership of the QMimeData, so it is not deleted here.
             auto* data = new QMimeData;
             data->setData("image/png", qrPng(code));
             QGuiApplication::clipboard()->setMimeData(data);
         },
         "配对成功（完整访问）"},
        {"the code's text in a sentence",
         [&] {
             // The base64url form is wrapped in surrounding text and quotation marks; the scanner
             // must pick it out of the sentence.
             QGuiApplication::clipboard()->setText(
                 "配对码： “" +
                 QString::fromLatin1(
                     code.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
                 "”");
         },
         "配对成功（完整访问）"},
        {"nothing", [] { QGuiApplication::clipboard()->clear(); }, "剪贴板中没有配对码"},
        {"a picture without a code",
         [] {
             // A plain white picture holds no QR code at all, which has its own notice.
             QImage blank(64, 64, QImage::Format_RGB32);
             blank.fill(Qt::white);
             QGuiApplication::clipboard()->setImage(blank);
         },
         "图片中未识别到二维码"},
    };
    for (const auto& c : cases) {
        // Each case needs its own screen, because a successful case has already left for /index.
        openScanScreen();
        shown.clear();
        c.fill();
        runTask(scan->scanClipboardAsync());
        EXPECT_EQ(shown, QStringList{c.notice}) << c.what;
    }
}

TEST(QrScanEndpointTest, KeepsHostPortAndTlsAndDropsThePath) {
    const struct {
        const char* url;
        // Fields are host, port, TLS and whether a path was dropped; a missing port becomes 18789
        // for ws and 443 for wss.
        QrScanViewModel::Endpoint endpoint;
    } cases[] = {
        {"ws://192.168.1.20:18789", {"192.168.1.20", 18789, false, false}},
        {"ws://gw.local", {"gw.local", 18789, false, false}},
        {"wss://gw.example.com", {"gw.example.com", 443, true, false}},
        {"wss://gw.example.com:8443/", {"gw.example.com", 8443, true, false}},
        {"ws://10.0.0.2:18789/gw", {"10.0.0.2", 18789, false, true}},
        {"wss://[fd00::1]:9000/base/x", {"fd00::1", 9000, true, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QrScanViewModelTestAccess::splitEndpoint(c.url), c.endpoint) << c.url;
}

} // namespace
