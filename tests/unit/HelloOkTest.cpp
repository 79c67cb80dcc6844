/*
 * Tests the reading of a gateway's hello-ok handshake into HelloOk: the snapshot fields it keeps,
 * the policy carried through as raw JSON, and the server version taken from the nested server
 * object. A wrongly typed value anywhere fails the whole read, while null or absent optional
 * fields read as empty.
 */
#include "data/model/HelloOk.h"

#include "support/WronglyTypedJson.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// One well-formed hello is the base for every test. It also holds features, auth and configPath,
// which the first test never checks, so the wrong-type table can alter them too.
const Json kHello = Json::parse(R"({
    "type": "hello-ok", "protocol": 4, "server": {"version": "2026.9.6"},
    "features": {"methods": ["chat.send"]},
    "snapshot": {
        "presence": [{"host": "box", "ts": 1700000000000, "tags": ["a"], "roles": ["operator"]}],
        "stateVersion": {"presence": 3, "health": 1}, "uptimeMs": 12, "configPath": "/c.json",
        "sessionDefaults": {"mainSessionKey": "main"}},
    "auth": {"scopes": ["operator.read"]}, "policy": {"maxPayload": 1048576}})");

TEST(HelloOkTest, ReadsTheSnapshotItNeeds) {
    const HelloOk hello = HelloOk::fromJson(kHello);
    ASSERT_EQ(hello.snapshot.presence.size(), 1u);
    EXPECT_EQ(hello.snapshot.presence[0].host, "box");
    EXPECT_EQ(hello.snapshot.presence[0].ts, 1700000000000);
    EXPECT_EQ(hello.snapshot.presence[0].tags, QStringList{"a"});
    // stateVersion is optional, so it is dereferenced here after the read has filled it.
    EXPECT_EQ(hello.snapshot.stateVersion->presence, 3);
    EXPECT_EQ(hello.snapshot.uptimeMs, 12);
    EXPECT_EQ(hello.snapshot.sessionDefaults["mainSessionKey"], "main");
    EXPECT_EQ(hello.policy["maxPayload"], 1048576);
    EXPECT_EQ(hello.serverVersion, "2026.9.6");
}

// A gateway that sends a value of another type where the handshake expects one is not trusted with the rest:
// the whole hello fails rather than leaving fields half read.
TEST(HelloOkTest, AWronglyTypedValueFailsTheWholeHello) {
    // Each entry names a JSON pointer into kHello and a value of the wrong type for that place.
    // Integer fields refuse a numeric string and a fraction alike, and the roles list fails on one
    // bad element even though the element before it is a string.
    expectEachReadFails(kHello,
                        {
                            {"/type", 1},
                            {"/protocol", "4"},
                            {"/protocol", 4.5},
                            {"/server", "2026.9.6"},
                            {"/features", Json::array()},
                            {"/auth", "token"},
                            {"/policy", 1},
                            {"/snapshot", "none"},
                            {"/snapshot/presence", Json::object()},
                            {"/snapshot/presence/0", "box"},
                            {"/snapshot/presence/0/host", 7},
                            {"/snapshot/presence/0/ts", "1700000000000"},
                            {"/snapshot/presence/0/tags", "a"},
                            {"/snapshot/presence/0/roles", Json::array({"operator", 1})},
                            {"/snapshot/stateVersion", Json::array()},
                            {"/snapshot/stateVersion/presence", "3"},
                            {"/snapshot/uptimeMs", 1.5},
                            {"/snapshot/configPath", false},
                            {"/snapshot/sessionDefaults", "main"},
                        },
                        [](const Json& json) { return HelloOk::fromJson(json); });
    // A top-level array instead of an object also throws std::runtime_error.
    EXPECT_THROW(HelloOk::fromJson(Json::array()), std::runtime_error);
}

// A null uptimeMs becomes nullopt, a missing presence list becomes an empty list, and a missing
// policy becomes an empty JSON object rather than null.
TEST(HelloOkTest, NullAndAbsentReadAsNothing) {
    Json hello = kHello;
    hello["snapshot"]["uptimeMs"] = nullptr;
    hello["snapshot"].erase("presence");
    hello.erase("policy");
    const HelloOk read = HelloOk::fromJson(hello);
    EXPECT_EQ(read.snapshot.uptimeMs, std::nullopt);
    EXPECT_TRUE(read.snapshot.presence.empty());
    EXPECT_EQ(read.policy, Json::object());
}

} // namespace
