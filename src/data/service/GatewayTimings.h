#pragma once

#include <chrono>

// Every time constant of the gateway protocol, in one place so that tests can shorten them.
struct GatewayTimings {
    using ms = std::chrono::milliseconds;
    ms attempt{30000};        // a whole connect attempt
    ms challenge{6000};       // wait for "connect.challenge" after the socket opens
    ms connectRequest{30000}; // the "connect" request itself
    ms request{15000};        // other requests, unless the caller gives a limit
    ms socketClose{2000};     // closing a socket, then it is abandoned
    double tickIntervalMs = 30000; // heartbeat interval until the gateway names one
    // A gateway's tick interval below this is raised to it: a tiny one would declare every connection dead at
    // once and reconnect in a loop.
    double tickIntervalFloorMs = 5000;
    ms backoffInitial{1000};
    ms backoffMax{30000};
    double backoffFactor = 2.0;
    // The back-off starts again from its first delay only after a connection has stayed up this long: a
    // gateway that drops every connection right after the handshake is retried with growing delays.
    ms stableConnection{10000};
};
