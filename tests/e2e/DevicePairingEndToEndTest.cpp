#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "data/service/GatewayConnector.h"
#include "data/service/GatewayErrorDetails.h"
#include "support/E2eGateway.h"
#include "support/RunTask.h"
#include "support/TempDataDir.h"
#include "support/TempDeviceIdentity.h"
#include "support/TempStorage.h"
#include "ui/view_model/ConnViewModel.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/QrCodeViewModel.h"
#include "ui/view_model/QrScanViewModel.h"
#include "ui/view_model/Router.h"
#include "ui/view_model/ServerViewModel.h"
#include "util/Base64Url.h"
#include "util/QrCodeReader.h"

#include <QFile>
#include <QImage>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

QImage imageOfDataUrl(const QString& dataUrl) {
    const QString prefix = QStringLiteral("data:image/png;base64,");
    return QImage::fromData(QByteArray::fromBase64(dataUrl.mid(prefix.size()).toLatin1()), "PNG");
}

// One device shows a pairing code of the real gateway; another one, with an identity the gateway never met,
// reads that very picture through the scanner's image path, pairs, and connects with what it saved.
class DevicePairingEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString();
        const GatewayConnectConfig config = GatewayConnectConfig::fromServer(gateway.server());
        // A gateway that holds new devices holds the showing one too: its owner approves it first.
        const auto held = runTask(probeGateway(config, showingIdentity.provider()));
        if (!held.ok) {
            const auto requestId = GatewayErrorDetails::fromJson(held.error->details).requestId;
            ASSERT_TRUE(requestId && gateway.approve(*requestId)) << held.error->message.toStdString();
        }
        runTask(showing.connect(config));
        ASSERT_TRUE(showing.connected()) << showing.statusMessageText().toStdString();
        servers = std::make_unique<ServerRepository>(*storage);
        conn = std::make_unique<ConnViewModel>(showing, *servers);
        codeScreen.setCollaborators(conn.get(), &notices);
        scanningServers = std::make_unique<ServerRepository>(*scanningStorage);
        scanningViewModel = std::make_unique<ServerViewModel>(scanning, *scanningServers);
        router = std::make_unique<Router>(*scanningServers);
        router->go("/qr_scan");
        scanScreen.setCamera(nullptr);
        scanScreen.setCollaborators(scanningViewModel.get(), router.get(), &notices);
        QObject::connect(&notices, &Notices::noticeChanged, [this] {
            if (notices.shown())
                shown << notices.text();
        });
    }
    void TearDown() override {
        runTask(showing.disconnect());
        runTask(scanning.disconnect());
    }

    // The code screen's picture, saved as the file a user would pick.
    QString createCodePicture(int access) {
        codeScreen.selectAccess(access);
        runTask(codeScreen.createSetupCodeAsync());
        EXPECT_EQ(codeScreen.codeArea(), QrCodeViewModel::QrImage) << codeScreen.codeText().toStdString();
        const QString file = data.file(QStringLiteral("code-%1.png").arg(access));
        imageOfDataUrl(codeScreen.qrImageUrl()).save(file);
        return file;
    }

    E2eGateway gateway;
    TempDeviceIdentity showingIdentity;
    GatewayRepository showing{showingIdentity.provider()};
    TempStorage storage;
    std::unique_ptr<ServerRepository> servers;
    std::unique_ptr<ConnViewModel> conn;
    Notices notices;
    QrCodeViewModel codeScreen;

    TempDeviceIdentity scanningIdentity;
    GatewayRepository scanning{scanningIdentity.provider()};
    TempStorage scanningStorage;
    std::unique_ptr<ServerRepository> scanningServers;
    std::unique_ptr<ServerViewModel> scanningViewModel;
    std::unique_ptr<Router> router;
    QrScanViewModel scanScreen;
    QStringList shown;
    TempDataDir data;
};

TEST_F(DevicePairingEndToEndTest, TheGatewaysPictureCarriesItsSetupCode) {
    const Json answer = runTask(
        showing.requestKnown("device.pair.setupCode", Json{{"includeQr", true}}, std::chrono::seconds(15)));
    const QStringList read = readQrCodes(imageOfDataUrl(toQString(answer["qrDataUrl"].get<std::string>())));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0], toQString(answer["setupCode"].get<std::string>()));
    const std::optional<GatewayPairingRequest> request = GatewayPairingRequest::fromSetupCode(read[0]);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->wsUrl(), gateway.url().toString());
}

// What the bootstrap handshake's hello carries under "auth", tokens left out, for whoever reads the output.
TEST_F(DevicePairingEndToEndTest, TheBootstrapHelloNamesItsTokensRoles) {
    for (const char* profile : {"full", "limited"}) {
        Json params{{"includeQr", false}};
        if (QLatin1String(profile) == QLatin1String("limited"))
            params = Json{{"bootstrapProfile", "limited"}, {"includeQr", false}};
        const Json answer =
            runTask(showing.requestKnown("device.pair.setupCode", params, std::chrono::seconds(15)));
        const auto request =
            GatewayPairingRequest::fromSetupCode(toQString(answer["setupCode"].get<std::string>()));
        ASSERT_TRUE(request);
        const auto hello =
            runTask(scanning.probeServer(GatewayConnectConfig{.url = request->wsUrl(),
                                                              .bootstrapToken = request->bootstrapToken,
                                                              .clientId = QStringLiteral("node-host"),
                                                              .clientMode = QStringLiteral("node"),
                                                              .role = QStringLiteral("node")}));
        ASSERT_TRUE(hello.ok) << hello.error->message.toStdString();
        Json auth = hello.value->auth;
        auth.erase("deviceToken");
        if (auth.contains("deviceTokens") && auth["deviceTokens"].is_array())
            for (Json& entry : auth["deviceTokens"])
                entry.erase("deviceToken");
        std::cout << profile << " answer access=" << answer.value("access", "")
                  << " bootstrap auth=" << auth.dump() << '\n';
    }
}

// The gateway's own picture goes through the scanner's image path and the bootstrap handshake. This gateway
// (2026.9.6, loopback, plain ws) hands the bootstrapped device only its node token and no operator entry
// under "deviceTokens" (see the test above), so the scan ends with the node-host notice and saves nothing.
// When a gateway does hand out an operator token, the saved server must connect.
TEST_F(DevicePairingEndToEndTest, AScannedCodeRunsTheBootstrapHandshake) {
    const QString picture = createCodePicture(0);
    runTask(scanScreen.scanImageFileAsync(QUrl::fromLocalFile(picture)));
    ASSERT_EQ(shown.size(), 1);
    if (!shown[0].startsWith("配对成功（")) {
        EXPECT_EQ(shown[0],
                  "这是节点主机（Node host）配对码，需要在电脑上执行 openclaw node run --pair 命令，"
                  "本应用不能作为节点接入。");
        EXPECT_FALSE(scanningServers->selectedServer());
        return;
    }
    const std::optional<ServerConfig> saved = scanningServers->selectedServer();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->authMode, "device-token");
    runTask(scanning.connect(GatewayConnectConfig::fromServer(*saved)));
    EXPECT_TRUE(scanning.connected()) << scanning.statusMessageText().toStdString();
}

using DevicePairingApprovalTest = DevicePairingEndToEndTest;

// A gateway that holds new devices holds the scanning one: its owner approves it from the command line, and
// "重试连接" redeems the same picture's code, which ends as the scan above ends.
TEST_F(DevicePairingApprovalTest, RetryAfterApprovalRedeemsTheScannedCode) {
    const QString picture = createCodePicture(0);
    scanScreen.scanImageFile(QUrl::fromLocalFile(picture));
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->location() == "/gateway_pairing"; }, 60000))
        << shown.join('\n').toStdString();
    const QString requestId = router->extraAt(router->depth() - 1).toString();
    ASSERT_FALSE(requestId.isEmpty());
    ASSERT_TRUE(gateway.approve(requestId));
    router->pop(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 60000)) << router->location().toStdString();
    std::printf("[scan approval] after retry: %s\n", shown[0].toUtf8().constData());
    EXPECT_TRUE(shown[0].startsWith("配对成功（") ||
                shown[0] ==
                    "这是节点主机（Node host）配对码，需要在电脑上执行 openclaw node run --pair 命令，"
                    "本应用不能作为节点接入。")
        << shown[0].toStdString();
    EXPECT_NE(router->location(), "/gateway_pairing");
}

} // namespace
