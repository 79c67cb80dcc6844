#pragma once

#include "data/service/GatewayErrors.h"

#include <QString>

// A failed connection attempt in words the user can act on: what happened, in Chinese, and beneath it the
// technical text (the socket's or the gateway's own) as the detail. Failures without such words show the
// gateway's text alone.
struct ConnectFailureText {
    QString summary;
    QString detail;

    // passwordMode: which secret the form sent, so that a refused one is named.
    static ConnectFailureText of(const GatewayResponseError& error, bool passwordMode);
};
