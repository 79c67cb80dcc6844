/*
 * Turns handshake failures into GatewayResponseError and runs one-off probe handshakes.
 * probeGateway builds a separate session whose push handler keeps the hello from the snapshot
 * push, awaits connect, maps any exception through gatewayConnectFailure, and then shuts the
 * session down before returning the result.
 */
#include "data/service/GatewayConnector.h"

#include "data/service/GatewaySession.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcConnector, "GatewayConnector")

namespace {
GatewayResponseError unavailable(const char* text, std::optional<GatewayConnectionCause> cause = std::nullopt) {
    GatewayResponseError error(QStringLiteral("UNAVAILABLE"), QString::fromUtf8(text));
    error.connectionCause = cause;
    return error;
}
} // namespace

// The gateway's own GatewayResponseError is returned unchanged; connection errors keep their
// cause, timeouts get timedOut, and other standard exceptions get no cause.
GatewayResponseError gatewayConnectFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const GatewayResponseError& e) {
        return e;
    } catch (const GatewayConnectionError& e) {
        return unavailable(e.what(), e.cause);
    } catch (const GatewayTimeoutError& e) {
        return unavailable(e.what(), GatewayConnectionCause::timedOut);
    } catch (const std::exception& e) {
        return unavailable(e.what());
    }
}

QCoro::Task<GatewayOperationResult<HelloOk>> probeGateway(GatewayConnectConfig config,
                                                          std::function<DeviceIdentity()> identity,
                                                          GatewayTimings timings) {
    std::optional<HelloOk> hello;
    // The push handler writes into the local hello by reference; the session lives only in this
    // frame, so the reference stays valid.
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
    } catch (...) {
        result = GatewayOperationResult<HelloOk>::failure(gatewayConnectFailure(std::current_exception()));
    }
    // The shutdown also cancels any reconnect the failed attempt scheduled.
    try {
        // A failing shutdown is only logged, so the result of the connect attempt is still
        // returned.
        co_await session->shutdown();
    } catch (const std::exception& e) {
        qCDebug(lcConnector) << "Gateway probe shutdown ignored:" << e.what();
    }
    co_return *result;
}
