#include "data/service/GatewayConnector.h"
#include "data/service/GatewayErrorCode.h"
#include "data/service/GatewayErrorDetails.h"
#include "support/E2eGateway.h"
#include "support/RunTask.h"
#include "support/TempDeviceIdentity.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Runs against the second gateway, started with --approval: a device it has not met waits for its owner.
TEST(GatewayApprovalTest, NewDeviceIsHeldUntilApprovedThenConnects) {
    E2eGateway gateway;
    ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString();
    TempDeviceIdentity identity;
    const auto config = GatewayConnectConfig::fromServer(gateway.server());

    const auto held = runTask(probeGateway(config, identity.provider()));
    ASSERT_FALSE(held.ok);
    const GatewayResponseError& error = *held.error;
    std::printf("[approval] code=%s message=%s details=%s\n", error.code.toUtf8().constData(),
                error.message.toUtf8().constData(), error.details.dump().c_str());
    EXPECT_EQ(gatewayErrorCodeText(gatewayErrorCodeFromRaw(error.code)).toStdString(),
              gatewayErrorCodeText(GatewayErrorCode::deviceNotPaired).toStdString());
    const std::optional<QString> requestId = GatewayErrorDetails::fromJson(error.details).requestId;
    ASSERT_TRUE(requestId) << error.details.dump();

    ASSERT_TRUE(gateway.approve(*requestId));
    const auto approved = runTask(probeGateway(config, identity.provider()));
    ASSERT_TRUE(approved.ok) << approved.error->code.toStdString() << ": "
                             << approved.error->message.toStdString();
    EXPECT_EQ(stringAt(approved.value->snapshot.sessionDefaults, "mainSessionKey").toStdString(),
              "agent:main:main");
}

} // namespace
