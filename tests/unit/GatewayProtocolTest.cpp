/*
 * Checks the pieces that read what a gateway sends back: the fixed method catalogue, the mapping
 * from raw error codes to GatewayErrorCode, and the lenient LenientJson value readers. It also
 * checks GatewayErrorDetails with its alternate key spellings, and the scopes granted in a hello's
 * auth block. Across these readers the tests expect the same habits: text is trimmed, blank counts
 * as nothing, and null counts as missing. Every table also prints its case name or raw value on
 * failure.
 */
#include "data/service/GatewayErrorCode.h"
#include "data/service/GatewayErrorDetails.h"
#include "data/service/GrantedScopes.h"
#include "data/service/OpenClawProtocolCatalog.h"
#include "util/LenientJson.h"

#include <QSet>

#include <gtest/gtest.h>

using Json = nlohmann::ordered_json;

namespace {

// The six scopes a full operator hello grants, in the order that hello lists them.
const QStringList kOperatorScopes{"operator.admin", "operator.approvals",    "operator.questions",
                                  "operator.read",  "operator.talk.secrets", "operator.write"};

// The set built from the catalogue has the same size as the list, so no name appears twice, and
// the first and last entries pin the order.
TEST(OpenClawProtocolCatalogTest, HoldsTheFullSetOnce) {
    const QStringList& methods = OpenClawProtocolCatalog::methods();
    EXPECT_EQ(methods.size(), 390);
    EXPECT_EQ(QSet<QString>(methods.cbegin(), methods.cend()).size(), 390);
    EXPECT_EQ(methods.first(), "health");
    EXPECT_EQ(methods.last(), "plugins.inspect");
}

TEST(OpenClawProtocolCatalogTest, Membership) {
    // Every method the program sends must pass the catalogue check.
    for (const char* sent : {"connect",         "chat.send",       "chat.abort",     "chat.history",
                             "config.get",      "config.patch",    "talk.speak",     "sessions.list",
                             "sessions.create", "sessions.delete", "sessions.patch", "models.list",
                             "cron.list",       "cron.add",        "cron.update",    "cron.remove",
                             "cron.run",        "cron.runs",       "skills.status",  "skills.update",
                             "skills.search",   "skills.detail",   "skills.install", "device.pair.setupCode"})
        EXPECT_TRUE(OpenClawProtocolCatalog::supportsMethod(sent)) << sent;

    // Matching is exact: no prefix or extension of a name, no case folding, no trimming, and the
    // empty name fails.
    const struct {
        const char* name;
        bool supported;
    } cases[] = {
        {"last-heartbeat", true},
        {"system-presence", true},
        {"sessions.catalog.startTerminal", true},
        {"chat.send.extra", false},
        {"chat.sen", false},
        {"CHAT.SEND", false},
        {" chat.send", false},
        {"", false},
        {"sessions.messages", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenClawProtocolCatalog::supportsMethod(c.name), c.supported) << c.name;
}

TEST(GatewayErrorCodeTest, FromRaw) {
    using enum GatewayErrorCode;
    // Raw codes are upper-cased and then matched by fragment. A bare PAIRING matches nothing, so
    // it falls to serverError. Results are compared through their text form, so a mismatch prints
    // a readable name.
    const struct {
        const char* raw;
        GatewayErrorCode kind;
    } cases[] = {
        {"PAIRING_REQUIRED", pairingRequired},
        {"NOT_PAIRED", deviceNotPaired},
        {"device_not_paired", deviceNotPaired},           // upper-cased before matching
        {"NOT_PAIRED_PAIRING_REQUIRED", pairingRequired}, // first fragment in the order wins
        {"DEVICE_NOT_APPROVED", deviceNotApproved},
        {"device not approved yet", deviceNotApproved},
        {"PROTOCOL_MISMATCH", protocolMismatch},
        {"AUTH_RATE_LIMITED", authRateLimited},
        {"AUTH_BOOTSTRAP_TOKEN_INVALID", authBootstrapTokenInvalid},
        {"AUTH_DEVICE_TOKEN_MISMATCH", authDeviceTokenMismatch}, // also contains TOKEN_MISMATCH
        {"AUTH_TOKEN_MISMATCH", authTokenMismatch},
        {"TOKEN_MISMATCH_SCOPE", authTokenMismatch},
        {"MISSING_SCOPE", authScopeMismatch},
        {"UNAUTHORIZED", authUnauthorized},
        {"AUTH_INVALID", authUnauthorized},
        {"AUTH_REQUIRED", authRequired},
        {"AUTH_TOKEN_MISSING", authRequired},
        {"DEVICE_IDENTITY_REQUIRED", deviceIdentityRequired},
        {"DEVICE_AUTH_SIGNATURE_INVALID", deviceAuthInvalid},
        // Codes seen from the real gateway and unknown ones fall through to a plain server error.
        {"INVALID_REQUEST", serverError},
        {"UNAVAILABLE", serverError},
        {"", serverError},
        {"PAIRING", serverError},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gatewayErrorCodeText(gatewayErrorCodeFromRaw(c.raw)), gatewayErrorCodeText(c.kind))
            << c.raw;
}

TEST(GatewayErrorCodeTest, TextForm) {
    // The text form is the enum's type name, a dot, then the value's name.
    EXPECT_EQ(gatewayErrorCodeText(GatewayErrorCode::deviceNotPaired), "GatewayErrorCode.deviceNotPaired");
    EXPECT_EQ(gatewayErrorCodeText(GatewayErrorCode::authBootstrapTokenInvalid),
              "GatewayErrorCode.authBootstrapTokenInvalid");
    EXPECT_EQ(gatewayErrorCodeText(GatewayErrorCode::serverError), "GatewayErrorCode.serverError");
}

TEST(LenientJsonTest, ValueReaders) {
    using namespace LenientJson;
    // text trims strings and turns numbers, booleans and arrays into their JSON text, with blank
    // or null giving nothing. truth accepts booleans and the words true or false in any case, but
    // not numbers or yes. integer accepts integers and signed decimal text with spaces around it,
    // and cuts fractions toward zero. It gives nothing for hex, for trailing letters, or for
    // values beyond qint64 instead of a wrapped number.
    const struct {
        Json value;
        std::optional<QString> text;
        std::optional<bool> truth;
        std::optional<qint64> integer;
    } cases[] = {
        {"  abc ", "abc", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt, std::nullopt},
        {nullptr, std::nullopt, std::nullopt, std::nullopt},
        {42, "42", std::nullopt, 42},
        {-7, "-7", std::nullopt, -7},
        {" 17 ", "17", std::nullopt, 17},
        {"+5", "+5", std::nullopt, 5},
        {"0x10", "0x10", std::nullopt, std::nullopt},
        {"12abc", "12abc", std::nullopt, std::nullopt},
        {3.9, "3.9", std::nullopt, 3},
        {-3.9, "-3.9", std::nullopt, -3},
        {1e300, "1e+300", std::nullopt, std::nullopt}, // beyond 64 bits: nothing rather than a wrapped number
        {Json(18446744073709551615ULL), "18446744073709551615", std::nullopt, std::nullopt},
        {Json(9223372036854775807LL), "9223372036854775807", std::nullopt, 9223372036854775807LL},
        {true, "true", true, std::nullopt},
        {false, "false", false, std::nullopt},
        {" TRUE ", "TRUE", true, std::nullopt},
        {"False", "False", false, std::nullopt},
        {"yes", "yes", std::nullopt, std::nullopt},
        {1, "1", std::nullopt, 1}, // a number is not a truth value
        {Json::array({1}), "[1]", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(&c.value), c.text) << c.value.dump();
        EXPECT_EQ(truth(&c.value), c.truth) << c.value.dump();
        EXPECT_EQ(integer(&c.value), c.integer) << c.value.dump();
    }
    // A null pointer, meaning the key was never there, gives nothing from every reader.
    EXPECT_EQ(text(nullptr), std::nullopt);
    EXPECT_EQ(truth(nullptr), std::nullopt);
    EXPECT_EQ(integer(nullptr), std::nullopt);
}

TEST(LenientJsonTest, TextListAndFirstPresent) {
    using namespace LenientJson;
    // textList keeps the text form of each element and drops blanks and nulls, so the number 5
    // survives as "5".
    const Json list = Json::array({" operator.admin ", "", nullptr, 5, "  ", "b"});
    EXPECT_EQ(textList(&list), (QStringList{"operator.admin", "5", "b"}));
    const Json notList = "operator.read";
    // Anything other than an array gives an empty list, not a one-element list.
    EXPECT_EQ(textList(&notList), QStringList());
    EXPECT_EQ(textList(nullptr), QStringList());

    // firstPresent returns a pointer into the object for the first listed key whose value is not
    // null.
    const Json object = {{"a", nullptr}, {"b", ""}, {"c", "x"}};
    EXPECT_EQ(firstPresent(object, {"a", "c"}), &object["c"]); // null counts as absent
    EXPECT_EQ(firstPresent(object, {"b", "c"}), &object["b"]); // an empty value is present and wins
    EXPECT_EQ(firstPresent(object, {"missing", "a"}), nullptr);
    // A value that is not an object has no keys, so the result is nullptr.
    EXPECT_EQ(firstPresent(Json::array({1}), {"a"}), nullptr);
}

TEST(GatewayErrorDetailsTest, FromJson) {
    // Each field is looked up under camelCase and snake_case, and the request id also under
    // requestID. A null moves on to the next spelling, while a blank value stops the search and
    // gives nothing. A numeric request id reads as text, and required scopes drop blanks and
    // nulls.
    const struct {
        const char* name;
        Json details;
        GatewayErrorDetails expected;
    } cases[] = {
        {"camel case",
         {{"code", "NOT_PAIRED"},
          {"requestId", "req-1"},
          {"missingScope", "operator.admin"},
          {"requiredScopes", {"operator.admin", "operator.write"}}},
         {.code = "NOT_PAIRED",
          .requestId = "req-1",
          .missingScope = "operator.admin",
          .requiredScopes = {"operator.admin", "operator.write"}}},
        {"snake case, numbers as text",
         {{"request_id", 42},
          {"missing_scope", " operator.read "},
          {"required_scopes", {" operator.admin ", "", nullptr}}},
         {.requestId = "42", .missingScope = "operator.read", .requiredScopes = {"operator.admin"}}},
        {"requestID spelling", {{"requestID", "r2"}}, {.requestId = "r2"}},
        {"null falls back to the next spelling",
         {{"requestId", nullptr}, {"request_id", "r3"}},
         {.requestId = "r3"}},
        {"blank stops the fallback", {{"requestId", "  "}, {"request_id", "r4"}}, {}},
        {"required scopes not a list", {{"requiredScopes", "operator.admin"}}, {}},
        {"not an object", Json::array({"NOT_PAIRED"}), {}},
        {"absent", Json(), {}},
    };
    for (const auto& c : cases) {
        const GatewayErrorDetails read = GatewayErrorDetails::fromJson(c.details);
        EXPECT_EQ(read.code, c.expected.code) << c.name;
        EXPECT_EQ(read.requestId, c.expected.requestId) << c.name;
        EXPECT_EQ(read.missingScope, c.expected.missingScope) << c.name;
        EXPECT_EQ(read.requiredScopes, c.expected.requiredScopes) << c.name;
    }
}

TEST(GatewayErrorDetailsTest, MissingScopeDetails) {
    const GatewayMissingScopeErrorDetails adminNeeded{.missingScope = "operator.admin",
                                                      .requiredScopes = {"operator.admin"}};
    // missingScopeDetails needs the code to be exactly MISSING_SCOPE, case included, plus a
    // missing scope that is not blank and at least one required scope that is not blank. It
    // returns the values trimmed, with blanks removed.
    const struct {
        const char* name;
        GatewayErrorDetails details;
        std::optional<GatewayMissingScopeErrorDetails> expected;
    } cases[] = {
        {"complete",
         GatewayErrorDetails::fromJson({{"code", "MISSING_SCOPE"},
                                        {"missingScope", "operator.admin"},
                                        {"requiredScopes", {"operator.admin"}}}),
         adminNeeded},
        {"values trimmed",
         {.code = "MISSING_SCOPE",
          .missingScope = " operator.admin ",
          .requiredScopes = {" ", " operator.admin "}},
         adminNeeded},
        {"another code",
         {.code = "missing_scope", .missingScope = "operator.admin", .requiredScopes = {"operator.admin"}},
         std::nullopt},
        {"no missing scope", {.code = "MISSING_SCOPE", .requiredScopes = {"operator.admin"}}, std::nullopt},
        {"blank missing scope",
         {.code = "MISSING_SCOPE", .missingScope = "  ", .requiredScopes = {"operator.admin"}},
         std::nullopt},
        {"only blank required scopes",
         {.code = "MISSING_SCOPE", .missingScope = "operator.admin", .requiredScopes = {" ", ""}},
         std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.details.missingScopeDetails(), c.expected) << c.name;
}

// The "auth" block of a real gateway's hello (openclaw 2026.9.6), device token redacted.
const Json kRealHelloAuth = Json::parse(R"({
  "method": "token",
  "role": "operator",
  "scopes": ["operator.admin", "operator.approvals", "operator.questions", "operator.read",
             "operator.talk.secrets", "operator.write"],
  "recoveryScope": "0IsR3UGO60ponGPJtYjWuF04C694wzlvPrtcRcNnlXQ",
  "recoveryMigrationAllowed": true,
  "deviceToken": "<redacted:43>",
  "issuedAtMs": 1797317995511
})");

TEST(GrantedScopesTest, FromHelloAuth) {
    // No usable scope gives nullopt rather than an empty list. That matches the next test, where
    // such a hello leaves the server entry unchanged.
    const struct {
        const char* name;
        Json auth;
        std::optional<QStringList> granted;
    } cases[] = {
        {"real gateway", kRealHelloAuth, kOperatorScopes},
        {"trimmed, non-text and blank dropped",
         {{"scopes", {" operator.read ", 5, "", nullptr, "operator.write"}}},
         QStringList{"operator.read", "operator.write"}},
        {"nothing usable", {{"scopes", {" ", 5}}}, std::nullopt},
        {"empty list", {{"scopes", Json::array()}}, std::nullopt},
        {"scopes not a list", {{"scopes", "operator.read"}}, std::nullopt},
        {"no scopes", {{"method", "token"}}, std::nullopt},
        {"no hello", Json(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grantedScopesFromHello(c.auth), c.granted) << c.name;
}

TEST(GrantedScopesTest, WithGrantedScopesReplacesOnlyTheScopes) {
    const ServerConfig server{.id = "s1",
                              .name = "gw",
                              .host = "127.0.0.1",
                              .port = 18789,
                              .authMode = "device-token",
                              .operatorScopes = {"operator.read"}};
    // Only operatorScopes changes: copying the old scopes back gives the original entry.
    const ServerConfig granted = withGrantedScopesFromHello(server, kRealHelloAuth);
    EXPECT_EQ(granted.operatorScopes, kOperatorScopes);
    EXPECT_EQ(granted.copyWith({.operatorScopes = server.operatorScopes}), server);

    // A hello whose scopes are all unusable, or no hello at all, returns the server entry as it
    // was.
    EXPECT_EQ(withGrantedScopesFromHello(server, {{"scopes", {" ", 5}}}), server);
    EXPECT_EQ(withGrantedScopesFromHello(server, Json()), server);
}

} // namespace
