/*
 * Pins the remote-media URL policy with one list that must pass and one that must be refused. Only
 * https with a plain host is accepted. User info, a non-numeric port, an empty host, single-label
 * names and local suffixes are refused. So are loopback, private, link-local, shared-address,
 * multicast, reserved, broadcast and unspecified ranges, including their shorthand, hex and
 * IPv4-mapped IPv6 spellings.
 */
#include "util/RemoteMediaUrl.h"

#include <gtest/gtest.h>

namespace {

TEST(RemoteMediaUrlTest, PublicHttpsHostsAreAllowed) {
    const char* allowed[] = {
        "https://example.com/a.png",
        "HTTPS://Cdn.Example.COM/a.png",
        "https://example.com./a.png",
        "https://@example.com/a.png",
        "https://8.8.8.8/a.png",
        "https://172.32.0.1/a.png",
        "https://100.128.0.1/a.png",
        "https://192.169.0.1/a.png",
        "https://241.0.0.1/a.png",
        "https://169.255.0.1/a.png",
        // The IPv4-compatible form is an IPv6 address of its own and reaches no IPv4 host.
        "https://[::10.0.0.1]/a.png",
    };
    for (const char* url : allowed)
        EXPECT_TRUE(isAllowedRemoteMediaUrl(url)) << url;
}

// A bare "@" before the host is allowed above, but any user name, with or without a password, is
// refused here.
TEST(RemoteMediaUrlTest, LocalPrivateAndMalformedReferencesAreRefused) {
    const char* refused[] = {
        "http://example.com/a.png",
        "ftp://example.com/a.png",
        "https://user@example.com/a.png",
        "https://user:pw@example.com/a.png",
        "https://example.com:port/a.png",
        "https:///a.png",
        "https://intranet/a.png",
        "https://localhost/a.png",
        "https://LOCALHOST./a.png",
        "https://localhost.localdomain/a.png",
        "https://app.localhost/a.png",
        "https://printer.local/a.png",
        "https://metadata.google.internal/computeMetadata/v1/",
        "https://10.0.0.5/a.png",
        "https://172.16.0.1/a.png",
        "https://172.20.1.1/a.png",
        "https://172.31.255.255/a.png",
        "https://192.168.1.1/a.png",
        "https://100.64.0.1/a.png",
        "https://100.127.255.255/a.png",
        "https://169.254.169.254/latest/meta-data/",
        "https://0.0.0.0/a.png",
        "https://127.0.0.1/a.png",
        "https://224.0.0.1/a.png",
        "https://239.255.255.250/a.png",
        "https://240.0.0.1/a.png",
        "https://255.255.255.255/a.png",
        "https://[::1]/a.png",
        "https://[fc00::1]/a.png",
        // Shorthand and numeric IPv4 forms reach the same hosts as their dotted quads.
        "https://127.1/a.png",
        "https://0x7f.0.0.1/a.png",
        "https://10.1/a.png",
        // An IPv4-mapped IPv6 address reaches the IPv4 host it carries.
        "https://[::ffff:127.0.0.1]/a.png",
        "https://[::ffff:10.0.0.1]/a.png",
        "https://[::ffff:a9fe:a9fe]/a.png",
    };
    // The URL itself is streamed so the failing entry is named.
    for (const char* url : refused)
        EXPECT_FALSE(isAllowedRemoteMediaUrl(url)) << url;
}

} // namespace
