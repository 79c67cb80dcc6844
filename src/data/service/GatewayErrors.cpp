/*
 * Gives any gateway error its display text, with a fallback for an unknown one, and the fixed
 * reason used when an oversized message ends a connection.
 */
#include "data/service/GatewayErrors.h"

#include "util/ExceptionText.h"

QString gatewayErrorText(const std::exception_ptr& error) {
    return exceptionText(error, QStringLiteral("unknown error"));
}

QString gatewayOversizedMessageReason() {
    return QStringLiteral("gateway message too large");
}
