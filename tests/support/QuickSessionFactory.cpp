#include "support/QuickSessionFactory.h"

#include "data/service/GatewaySession.h"

using namespace std::chrono_literals;

// Returns a factory that builds real GatewaySession objects with short timings: a 300 ms
// challenge, 2 s per attempt, and a reconnect backoff from 50 ms up to 200 ms. Each session's
// identity callback returns the identity captured by value.
GatewayRepository::SessionFactory quickSessionFactory(const DeviceIdentity& identity) {
    return [identity](const GatewayConnectConfig& c, GatewayPushHandler push, GatewayDisconnectHandler lost) {
        GatewayTimings t;
        t.challenge = 300ms;
        t.attempt = 2000ms;
        t.backoffInitial = 50ms;
        t.backoffMax = 200ms;
        return std::make_unique<GatewaySession>(c.url, GatewaySession::Credentials{c.token, c.password},
                                                c.toGatewayOptions(), c.tlsFingerprint, push, lost, t,
                                                [identity] { return identity; });
    };
}
