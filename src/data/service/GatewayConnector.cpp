#include "data/service/GatewayConnector.h"

#include "data/service/GatewaySession.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcConnector, "GatewayConnector")

namespace {
GatewayOperationResult<HelloOk> unavailable(const char* text, GatewayConnectionCause cause) {
    GatewayResponseError error(QStringLiteral("UNAVAILABLE"), QString::fromUtf8(text));
    error.connectionCause = cause;
    return GatewayOperationResult<HelloOk>::failure(std::move(error));
}
} // namespace

QCoro::Task<GatewayOperationResult<HelloOk>> probeGateway(GatewayConnectConfig config,
                                                          std::function<DeviceIdentity()> identity,
                                                          GatewayTimings timings) {
    std::optional<HelloOk> hello;
    auto session = defaultGatewaySessionFactory(
        config, std::move(identity),
        [&hello](const GatewayPush& push) {
            if (const auto* snapshot = std::get_if<GatewayPushSnapshot>(&push))
                hello = snapshot->hello;
        },
        [](const QString&) {}, timings);

    std::optional<GatewayOperationResult<HelloOk>> result;
    try {
        co_await session->connect();
        result = GatewayOperationResult<HelloOk>::success(*hello);
    } catch (const GatewayResponseError& e) {
        result = GatewayOperationResult<HelloOk>::failure(e);
    } catch (const GatewayConnectionError& e) {
        result = unavailable(e.what(), e.cause);
    } catch (const GatewayTimeoutError& e) {
        result = unavailable(e.what(), GatewayConnectionCause::timedOut);
    } catch (const std::exception& e) {
        result = GatewayOperationResult<HelloOk>::failure(
            GatewayResponseError(QStringLiteral("UNAVAILABLE"), QString::fromUtf8(e.what())));
    }
    // The shutdown also cancels any reconnect the failed attempt scheduled.
    try {
        co_await session->shutdown();
    } catch (const std::exception& e) {
        qCDebug(lcConnector) << "Gateway probe shutdown ignored:" << e.what();
    }
    co_return *result;
}
