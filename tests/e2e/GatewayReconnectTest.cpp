#include "data/service/GatewayConnectConfig.h"
#include "data/service/GatewaySession.h"
#include "support/E2eGateway.h"
#include "support/RunTask.h"
#include "support/TempDeviceIdentity.h"

#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A session made as the program makes it keeps itself connected across a gateway restart: it notices the
// loss, retries while the gateway is down and shakes hands again once it is back, with no call from its
// owner.
TEST(GatewayReconnectTest, SessionReconnectsByItselfAfterTheGatewayRestarts) {
    E2eGateway gateway;
    ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString();
    TempDeviceIdentity identity;
    GatewayTimings timings;
    timings.backoffInitial = 100ms;
    timings.backoffMax = 500ms;

    QStringList happenings; // "snapshot" and "disconnect", in the order the owner was told
    QStringList reasons;
    const auto session = defaultGatewaySessionFactory(
        GatewayConnectConfig::fromServer(gateway.server()), identity.provider(),
        [&](const GatewayPush& push) {
            if (std::holds_alternative<GatewayPushSnapshot>(push))
                happenings << QStringLiteral("snapshot");
        },
        [&](const QString& reason) {
            happenings << QStringLiteral("disconnect");
            reasons << reason;
        },
        timings);
    runTask(session->connect());
    ASSERT_EQ(happenings, QStringList{"snapshot"});

    ASSERT_TRUE(gateway.restart());
    // The gateway is back when restart returns; the next back-off attempt finds it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return happenings.count(QStringLiteral("snapshot")) == 2; }, 30'000))
        << happenings.join(' ').toStdString();
    std::printf("[reconnect] %lld disconnect report(s), the first: %s\n",
                static_cast<long long>(reasons.size()), reasons.value(0).toUtf8().constData());
    EXPECT_EQ(happenings.value(1), QStringLiteral("disconnect"));
    EXPECT_EQ(happenings.last(), QStringLiteral("snapshot"));
    EXPECT_EQ(session->state(), GatewaySessionState::ready);

    const Json health = runTask(session->request(QStringLiteral("health")));
    EXPECT_TRUE(health.is_object());
    runTask(session->shutdown());
}

} // namespace
