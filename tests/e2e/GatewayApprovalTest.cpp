/*
 * Runs two tests against an E2eGateway that holds devices it has not met until they are approved.
 * Each test probes with an identity and is refused with a code that maps to deviceNotPaired. It
 * reads the request id from the error details, passes that id to gateway.approve and probes again,
 * which then succeeds. The second test starts from an identity record without platform fields and
 * shows that the pairing fixes the platform. After approval, the same key announcing another
 * platform is held again.
 */
#include "data/service/GatewayConnector.h"
#include "data/service/GatewayErrorCode.h"
#include "data/service/GatewayErrorDetails.h"
#include "support/E2eGateway.h"
#include "support/RunTask.h"
#include "support/TempDeviceIdentity.h"
#include "support/TempStorage.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Runs against the second gateway, started with --approval: a device it has not met waits for its owner.
TEST(GatewayApprovalTest, NewDeviceIsHeldUntilApprovedThenConnects) {
    E2eGateway gateway;
    ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString();
    TempDeviceIdentity identity;
    const auto config = GatewayConnectConfig::fromServer(gateway.server());

    // The first probe with this fresh identity is refused, and the refusal carries the pairing
    // request rather than a plain error.
    const auto held = runTask(probeGateway(config, identity.provider()));
    ASSERT_FALSE(held.ok);
    const GatewayResponseError& error = *held.error;
    std::printf("[approval] code=%s message=%s details=%s\n", error.code.toUtf8().constData(),
                error.message.toUtf8().constData(), error.details.dump().c_str());
    // Both codes are compared as text, so a mismatch prints readable names instead of enum values.
    EXPECT_EQ(gatewayErrorCodeText(gatewayErrorCodeFromRaw(error.code)).toStdString(),
              gatewayErrorCodeText(GatewayErrorCode::deviceNotPaired).toStdString());
    // The owner approves this request id, so the test stops here if the details lack it.
    const std::optional<QString> requestId = GatewayErrorDetails::fromJson(error.details).requestId;
    ASSERT_TRUE(requestId) << error.details.dump();

    ASSERT_TRUE(gateway.approve(*requestId));
    // This probe uses the same identity, now approved, so the handshake completes and the hello
    // carries the session defaults.
    const auto approved = runTask(probeGateway(config, identity.provider()));
    ASSERT_TRUE(approved.ok) << approved.error->code.toStdString() << ": "
                             << approved.error->message.toStdString();
    EXPECT_EQ(stringAt(approved.value->snapshot.sessionDefaults, "mainSessionKey").toStdString(),
              "agent:main:main");
}

// The gateway pins the platform and family of a device it paired. An identity stored by an earlier version,
// which said "windows" on every system, goes on saying so and stays paired; the same key announcing the
// running system instead would be held for a new approval.
TEST(GatewayApprovalTest, APairedDeviceKeepsThePlatformItWasPairedWith) {
    E2eGateway gateway;
    ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString();
    const auto config = GatewayConnectConfig::fromServer(gateway.server());
    TempStorage storage;
    // This builds a record as an earlier version stored it: a fresh key with no platform or
    // deviceFamily fields, saved under identity_version 2.
    nlohmann::ordered_json earlier = DeviceIdentity::generate().toJson();
    earlier.erase("platform");
    earlier.erase("deviceFamily");
    storage->box("device").put("identity", 0, earlier);
    storage->box("device").put("identity_version", 0, 2);
    DeviceIdentityManager manager(*storage);
    const DeviceIdentity paired = manager.getOrCreate();
    // Reading that record fills the missing platform with "windows", and that is the value the
    // gateway pins on approval.
    ASSERT_EQ(paired.platform, "windows");

    // This probe goes through the same held-then-approved round as the first test, now with the
    // manager's identity.
    const auto held = runTask(probeGateway(config, manager.provider()));
    ASSERT_FALSE(held.ok);
    const std::optional<QString> requestId = GatewayErrorDetails::fromJson(held.error->details).requestId;
    ASSERT_TRUE(requestId) << held.error->details.dump();
    ASSERT_TRUE(gateway.approve(*requestId));
    const auto again = runTask(probeGateway(config, manager.provider()));
    ASSERT_TRUE(again.ok) << again.error->code.toStdString() << ": " << again.error->message.toStdString();

    // The copy keeps the paired key and changes only the platform and family, and the lambda
    // provider hands back this copy on every call.
    DeviceIdentity moved = paired;
    moved.platform = moved.deviceFamily = QStringLiteral("linux");
    const auto changed = runTask(probeGateway(config, [moved] { return moved; }));
    ASSERT_FALSE(changed.ok) << "the gateway pins the platform it paired";
    std::printf("[approval] changed platform: code=%s details=%s\n", changed.error->code.toUtf8().constData(),
                changed.error->details.dump().c_str());
    EXPECT_EQ(gatewayErrorCodeText(gatewayErrorCodeFromRaw(changed.error->code)).toStdString(),
              gatewayErrorCodeText(GatewayErrorCode::deviceNotPaired).toStdString());
}

} // namespace
