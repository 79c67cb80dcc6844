#include "data/repository/GatewayRepository.h"
#include "support/E2eGateway.h"
#include "support/RunTask.h"
#include "support/ShellWindowTest.h"
#include "support/TcpRelay.h"
#include "support/TempDeviceIdentity.h"

#include <QTest>

namespace {

const QString kMain = QStringLiteral("agent:main:main");

// The app's window reaching the real gateway through a relay that keeps every byte the app sends, while the
// open session holds a reply naming a picture on the gateway's host (no artifact id).
class MediaWithoutSecretEndToEnd : public ShellWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString();
        ShellWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        runTask(writer.connect(GatewayConnectConfig::fromServer(gateway.server())));
        ASSERT_TRUE(writer.connected()) << writer.statusMessageText().toStdString();
        // A message can be put only into a session that has a transcript: a first exchange makes one.
        runTask(writer.sendChatMessage(QStringLiteral("你好")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return writer.runId().isEmpty(); }, 60000));
        runTask(writer.requestKnown("chat.inject", Json{{"sessionKey", toStd(kMain)},
                                                         {"message", "图表在这里\nMEDIA:/srv/kelvardesk/chart.png"}}));
        ServerConfig server = gateway.server();
        server.port = relay.port();
        openChatOn(server);
    }

    E2eGateway gateway;
    TcpRelay relay{quint16(gateway.url().port())};
    TempDeviceIdentity writerIdentity;
    GatewayRepository writer{writerIdentity.provider()};
};

TEST_F(MediaWithoutSecretEndToEnd, NoRequestButTheHandshakeCarriesTheGatewaysSecret) {
    // Shown as a file bubble that names it, not fetched with the secret.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownMessages().contains("assistant: [file] chart.png"); }, 15000))
        << shownMessages().join('\n').toStdString();
    QTest::qWait(1000);
    // Opening it asks nothing of the gateway either.
    QQuickItem* bubble = nullptr;
    for (QQuickItem* item : driver->findAll("fileBubble"))
        bubble = item;
    if (bubble)
        driver->click(bubble);
    QTest::qWait(1000);
    // The handshake's frame is masked on the wire, as every frame the app sends: a plain-text secret could
    // only be in an HTTP request.
    EXPECT_GT(relay.fromClients().size(), 0);
    EXPECT_FALSE(relay.fromClients().contains(gateway.token().toUtf8()));
    EXPECT_FALSE(relay.fromClients().contains("Authorization"));
    EXPECT_FALSE(relay.fromClients().contains("token="));
}

} // namespace
