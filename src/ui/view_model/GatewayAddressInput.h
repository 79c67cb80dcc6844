#pragma once

#include <QString>
#include <optional>

// What the editor's address field accepts: a host name, an IPv4 address, an IPv6 address (with or without
// brackets), or a whole ws:// or wss:// address, which brings its own port and encryption. Anything else (a
// port, a path, another scheme) is refused with a message saying what to write instead, so that no part of
// the text can end up as another host or port than the form shows.
struct GatewayAddressInput {
    QString host; // as ServerConfig keeps it: IPv6 without brackets
    std::optional<int> port;
    std::optional<bool> useTLS;
    QString error; // empty when the text is accepted

    static GatewayAddressInput parse(const QString& text);
};
