#include "data/service/GatewayConnector.h"
#include "data/service/GatewayErrorCode.h"
#include "data/service/GatewayErrorDetails.h"
#include "support/E2eGateway.h"
#include "support/RunTask.h"
#include "support/TempDeviceIdentity.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Every method the program sends after the handshake that the hello lists. ("device.pair.setupCode" is sent
// too, but it comes from the gateway's device-pair plugin, which "features"."methods" leaves out although it
// answers.)
const QStringList kMethodsSent{
    "chat.send",     "chat.abort",      "chat.history",    "config.get",     "config.patch", "talk.speak",
    "sessions.list", "sessions.create", "sessions.delete", "sessions.patch", "models.list",  "cron.list",
    "cron.add",      "cron.update",     "cron.remove",     "cron.run",       "cron.runs",    "skills.status",
    "skills.update", "skills.search",   "skills.detail",   "skills.install"};

QStringList strings(const Json& list) {
    QStringList out;
    if (list.is_array())
        for (const Json& item : list)
            if (item.is_string())
                out << toQString(item.get<std::string>());
    return out;
}

// What the hello told, for the test log. The hello's "auth" also carries a device token: only its method,
// role and scopes are shown.
void printSummary(const HelloOk& hello) {
    const Json& defaults = hello.snapshot.sessionDefaults;
    const QString summary =
        QStringLiteral("methods=%1 events=%2 mainSessionKey=%3 defaultAgentId=%4 tickIntervalMs=%5 "
                       "maxPayload=%6 auth.method=%7 auth.role=%8 auth.scopes=[%9] presence=%10 uptimeMs=%11 "
                       "authMode=%12")
            .arg(strings(hello.features.value("methods", Json())).size())
            .arg(strings(hello.features.value("events", Json())).size())
            .arg(stringAt(defaults, "mainSessionKey"), stringAt(defaults, "defaultAgentId"),
                 QString::fromStdString(hello.policy.value("tickIntervalMs", Json()).dump()),
                 QString::fromStdString(hello.policy.value("maxPayload", Json()).dump()),
                 stringAt(hello.auth, "method"), stringAt(hello.auth, "role"),
                 strings(hello.auth.value("scopes", Json())).join(','))
            .arg(hello.snapshot.presence.size())
            .arg(hello.snapshot.uptimeMs.value_or(-1))
            .arg(QString::fromStdString(hello.snapshot.authMode.dump()));
    std::printf("[hello] %s\n", summary.toUtf8().constData());
}

class GatewayHandshakeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString(); }

    E2eGateway gateway;
    TempDeviceIdentity identity;
};

// The handshake as the program makes it (a saved server in token mode, a device identity of its own, a signed
// connect), and the hello read as the rest of the program reads it.
TEST_F(GatewayHandshakeTest, ProbeWithTheTokenReadsTheHello) {
    const auto config = GatewayConnectConfig::fromServer(gateway.server());
    const auto result = runTask(probeGateway(config, identity.provider()));
    ASSERT_TRUE(result.ok) << result.error->code.toStdString() << ": " << result.error->message.toStdString();
    const HelloOk& hello = *result.value;
    printSummary(hello);

    const QStringList methods = strings(hello.features.value("methods", Json()));
    for (const QString& method : kMethodsSent)
        EXPECT_TRUE(methods.contains(method)) << "not advertised: " << method.toStdString();
    EXPECT_EQ(stringAt(hello.snapshot.sessionDefaults, "mainSessionKey").toStdString(), "agent:main:main");
    const Json tick = hello.policy.value("tickIntervalMs", Json());
    ASSERT_TRUE(tick.is_number()) << hello.policy.dump();
    EXPECT_GT(tick.get<double>(), 0);
    EXPECT_EQ(strings(hello.auth.value("scopes", Json())), config.scopes);
}

// The gateway refuses with the generic top-level code "INVALID_REQUEST"; the code that says what went wrong
// is the one in the details, and it must map to the kind the screens explain.
TEST_F(GatewayHandshakeTest, WrongTokenIsRefusedWithADetailCodeTheScreensKnow) {
    const QString wrongToken = QStringLiteral("not-the-e2e-token");
    const auto result = runTask(
        probeGateway(GatewayConnectConfig::fromServer(gateway.server().copyWith({.token = wrongToken})),
                     identity.provider()));
    ASSERT_FALSE(result.ok);
    const GatewayResponseError& error = *result.error;
    const std::string details = error.details.dump();
    const std::optional<QString> detailCode = GatewayErrorDetails::fromJson(error.details).code;
    std::printf("[wrong token] code=%s (%s) message=%s details=%s\n", error.code.toUtf8().constData(),
                gatewayErrorCodeText(gatewayErrorCodeFromRaw(error.code)).toUtf8().constData(),
                error.message.toUtf8().constData(), details.c_str());

    ASSERT_TRUE(detailCode) << details;
    EXPECT_EQ(gatewayErrorCodeText(gatewayErrorCodeFromRaw(*detailCode)).toStdString(),
              gatewayErrorCodeText(GatewayErrorCode::authTokenMismatch).toStdString());
    EXPECT_FALSE(error.message.isEmpty());
    // The message is what a screen shows.
    EXPECT_FALSE(error.message.contains(wrongToken));
    EXPECT_EQ(details.find(wrongToken.toStdString()), std::string::npos);
}

} // namespace
