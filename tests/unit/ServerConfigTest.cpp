/*
 * Tests the ServerConfig value type. The cases cover loopback detection, the ws, http and display
 * addresses built from host, port and useTLS, the media URL, the auth-mode predicates, and
 * equality and hashing. sample() is a base record that each test alters through copyWith, which
 * takes only the fields to override and keeps the rest.
 */
#include "data/model/ServerConfig.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// TLS on port 443 so the untouched sample yields wss and https addresses.
ServerConfig sample() {
    return ServerConfig{.id = "1", .name = "n", .host = "gw.example", .port = 443, .token = "abc", .useTLS = true};
}

TEST(ServerConfigTest, IsLoopbackHost) {
    const std::vector<std::pair<QString, bool>> cases{
        {" LocalHost ", true}, {"127.0.0.1", true}, {"::1", true}, {"0.0.0.0", true},
        {"127.0.0.2", false},  {"localhost.example", false},        {"", false},
    };
    for (const auto& [host, expected] : cases)
        EXPECT_EQ(ServerConfig::isLoopbackHost(host), expected) << host.toStdString();
}

TEST(ServerConfigTest, DerivedAddresses) {
    ServerConfig c = sample();
    EXPECT_EQ(c.wsUrl(), "wss://gw.example:443");
    EXPECT_EQ(c.baseUrl(), "https://gw.example:443");
    // Turning TLS off switches both schemes to ws/http, and the display address drops the scheme.
    c = c.copyWith({.host = QString("127.0.0.1"), .port = 18789, .useTLS = false});
    EXPECT_EQ(c.wsUrl(), "ws://127.0.0.1:18789");
    EXPECT_EQ(c.displayAddress(), "127.0.0.1:18789");
}

// The address is built by parts: an IPv6 host gets its brackets, and a host text that holds a port, a path
// or a scheme (as older versions saved it) gives no address at all rather than another port or host.
TEST(ServerConfigTest, AddressesFromHostsOfEveryKind) {
    const struct {
        QString host;
        bool useTLS;
        QString wsUrl, baseUrl, display;
    } cases[] = {
        {"::1", false, "ws://[::1]:18789", "http://[::1]:18789", "[::1]:18789"},
        {"fe80::1", true, "wss://[fe80::1]:18789", "https://[fe80::1]:18789", "[fe80::1]:18789"},
        {"192.168.1.100", false, "ws://192.168.1.100:18789", "http://192.168.1.100:18789",
         "192.168.1.100:18789"},
        {"gw.example.com", true, "wss://gw.example.com:18789", "https://gw.example.com:18789",
         "gw.example.com:18789"},
        {"127.0.0.1:18999/#", false, "", "", "127.0.0.1:18999/#:18789"},
        {"ws://x", false, "", "", "ws://x:18789"},
        {"a b", false, "", "", "a b:18789"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        const ServerConfig s = sample().copyWith({.host = c.host, .port = 18789, .useTLS = c.useTLS});
        EXPECT_EQ(s.wsUrl(), c.wsUrl);
        EXPECT_EQ(s.baseUrl(), c.baseUrl);
        EXPECT_EQ(s.displayAddress(), c.display);
    }
}

// The source is percent-encoded, with a space as %20, a slash as %2F and non-ASCII as UTF-8
// escapes. The marks -_.!~*'() stay literal. The token, full of URL-special characters, must not
// appear at all.
TEST(ServerConfigTest, TheMediaAddressNamesTheSourceAndNeverTheSecret) {
    const struct {
        QString source, expected;
    } cases[] = {
        {"a b/c", "https://gw.example:443/__openclaw__/assistant-media?source=a%20b%2Fc"},
        {"图.jpg", "https://gw.example:443/__openclaw__/assistant-media?source=%E5%9B%BE.jpg"},
        {"-_.!~*'()", "https://gw.example:443/__openclaw__/assistant-media?source=-_.!~*'()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sample().copyWith({.token = "a&b+c#d%e"}).buildMediaUrl(c.source), c.expected);
}

TEST(ServerConfigTest, AuthPredicates) {
    const struct {
        QString mode;
        bool token, password, device;
    } cases[] = {{"token", true, false, false}, {"password", false, true, false}, {"device-token", true, false, true}};
    for (const auto& c : cases) {
        const ServerConfig s = sample().copyWith({.authMode = c.mode});
        EXPECT_EQ(s.isTokenAuth(), c.token) << c.mode.toStdString();
        EXPECT_EQ(s.isPasswordAuth(), c.password) << c.mode.toStdString();
        EXPECT_EQ(s.isDeviceTokenAuth(), c.device) << c.mode.toStdString();
    }
}

// Equality covers every field, including the order of operatorScopes and the pinned fingerprint.
// The hash agrees with it, so the set of four with one duplicate keeps three. An empty copyWith
// gives an equal copy. An explicit empty optional clears lastConnected, while leaving the field
// out keeps it.
TEST(ServerConfigTest, ValueSemanticsOverAllFields) {
    const ServerConfig a = sample().copyWith({.operatorScopes = QStringList{"operator.read", "operator.write"}});
    const ServerConfig reordered = a.copyWith({.operatorScopes = QStringList{"operator.write", "operator.read"}});
    const ServerConfig pinned = a.copyWith({.tlsFingerprint = QString("ff")});
    EXPECT_EQ(a, a.copyWith({}));
    EXPECT_NE(a, reordered);
    EXPECT_NE(a, pinned);
    EXPECT_EQ(qHash(a), qHash(a.copyWith({})));
    const QSet<ServerConfig> set{a, reordered, pinned, a};
    EXPECT_EQ(set.size(), 3);
    const ServerConfig visited = a.copyWith({.lastConnected = std::optional(QDateTime::fromMSecsSinceEpoch(5))});
    EXPECT_EQ(visited.lastConnected->toMSecsSinceEpoch(), 5);
    EXPECT_FALSE(visited.copyWith({.lastConnected = std::optional<QDateTime>()}).lastConnected.has_value());
}

} // namespace
