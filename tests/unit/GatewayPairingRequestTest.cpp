#include "data/model/GatewayPairingRequest.h"

#include "util/Json.h"

#include <QByteArray>
#include <QDateTime>
#include <gtest/gtest.h>
#include <ostream>

// Lets googletest print a whole request when an equality check fails. It sits outside the
// anonymous namespace so that lookup through the request type's namespace finds it.
void PrintTo(const GatewayPairingRequest& r, std::ostream* os) {
    *os << r.wsUrl().toStdString() << " host=" << r.host.toStdString()
        << " bootstrap=" << r.bootstrapToken.toStdString()
        << " token=" << r.token.value_or("<none>").toStdString()
        << " password=" << r.password.value_or("<none>").toStdString()
        << " path=" << r.path.value_or("<none>").toStdString()
        << " fallbacks=" << r.fallbackUrls.join(',').toStdString()
        << " tls=" << r.tlsFingerprint.value_or("<none>").toStdString();
}

namespace {

// Encodes the compact JSON text as base64. The default is the URL-safe alphabet without trailing
// '=', which is the form the cases call base64url without padding.
QString base64Url(const Json& doc, QByteArray::Base64Options options = QByteArray::Base64UrlEncoding |
                                                                       QByteArray::OmitTrailingEquals) {
    return QString::fromLatin1(QByteArray::fromStdString(doc.dump()).toBase64(options));
}

QString text(const Json& doc) {
    return QString::fromStdString(doc.dump());
}

// A minimal valid code: the given url plus bootstrap token boot-1. The extra keys are merged in
// with update, so an extra url replaces the first one.
Json code(const char* url, Json extra = Json::object()) {
    Json doc{{"url", url}, {"bootstrapToken", "boot-1"}};
    doc.update(extra);
    return doc;
}

// The request expected for an unencrypted address. The cases rely on 18789 being the port a ws url
// without a port yields.
GatewayPairingRequest plain(const QString& host, int port = 18789) {
    return GatewayPairingRequest{.host = host, .port = port, .secure = false, .bootstrapToken = "boot-1"};
}

// The request expected for a TLS address. The caller passes the port because a wss url without one
// is expected to become 443.
GatewayPairingRequest tls(const QString& host, int port, std::optional<QString> path = std::nullopt) {
    return GatewayPairingRequest{
        .host = host, .port = port, .secure = true, .bootstrapToken = "boot-1", .path = std::move(path)};
}

// Takes the request by value, applies the change and returns the copy, so a base expectation can
// be varied inline.
GatewayPairingRequest with(GatewayPairingRequest r, auto change) {
    change(r);
    return r;
}

struct Case {
    const char* name;
    QString input;
    std::optional<GatewayPairingRequest> expected;
};

// Both the case name and the raw input go into the trace, so a failing row shows exactly what was
// pasted.
void check(const Case& c) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(c.input.toStdString());
    EXPECT_EQ(GatewayPairingRequest::fromSetupCode(c.input), c.expected);
}

TEST(GatewayPairingRequestTest, ReadsTheAddressAndDecidesOnEncryption) {
    const std::optional<GatewayPairingRequest> none;
    // http and https count as ws and wss, and the scheme matches in any case. User information, a
    // query, a fragment, another scheme, port 0 or a missing host each reject the code, and a null
    // url is treated like a missing one. An IPv6 host loses its brackets.
    const Case cases[] = {
        {"plain address on the local network", text(code("ws://192.168.1.20")), plain("192.168.1.20")},
        {"http means ws, scheme in any case", text(code("HTTP://10.0.0.7:9000")), plain("10.0.0.7", 9000)},
        {"unencrypted to a public host is refused", text(code("ws://gateway.example.com:18789")), none},
        {"the same host with TLS keeps its port", text(code("wss://gateway.example.com:18789")),
         tls("gateway.example.com", 18789)},
        {"TLS without a port takes 443", text(code("wss://gateway.example.com")),
         tls("gateway.example.com", 443)},
        {"https with a path", text(code("https://gateway.example.com/base")),
         tls("gateway.example.com", 443, "/base")},
        {"a lone slash stays", text(code("ws://localhost/")),
         with(plain("localhost"), [](auto& r) { r.path = "/"; })},
        {"IPv6 loopback", text(code("ws://[::1]:18789")), plain("::1")},
        {"user information", text(code("ws://me@192.168.1.20")), none},
        {"query", text(code("ws://192.168.1.20/?a=1")), none},
        {"fragment", text(code("ws://192.168.1.20/#x")), none},
        {"other scheme", text(code("ftp://192.168.1.20")), none},
        {"port 0", text(code("ws://192.168.1.20:0")), none},
        {"no host", text(code("ws:///path")), none},
        {"blank url", text(code("   ")), none},
        {"url of another type", text(code("x", {{"url", 7}})), none},
        {"url null counts as missing", text(code("x", {{"url", nullptr}})), none},
        {"url missing", text(Json{{"bootstrapToken", "boot-1"}}), none},
        {"bootstrap token trimmed", text(code("ws://192.168.1.20", {{"bootstrapToken", "  boot-1 "}})),
         plain("192.168.1.20")},
        {"bootstrap token blank", text(code("ws://192.168.1.20", {{"bootstrapToken", " "}})), none},
        {"bootstrap token null", text(code("ws://192.168.1.20", {{"bootstrapToken", nullptr}})), none},
        {"not an object", "[1, 2]", none},
        {"not JSON", "hello there", none},
        {"empty", "   ", none},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(GatewayPairingRequestTest, OnlyLocalNetworkHostsMayGoUnencrypted) {
    const struct {
        const char* host;
        bool local;
    } hosts[] = {
        {"localhost", true},     {"LOCALHOST", true},    {"127.0.0.1", true},   {"[::1]", true},
        {"printer.local", true}, {"10.255.0.1", true},   {"172.16.0.1", true},  {"172.31.255.255", true},
        {"192.168.0.1", true},   {"172.32.0.1", false},  {"172.15.0.1", false}, {"169.254.1.1", false},
        {"192.169.0.1", false},  {"127.0.0.2", false},   {"11.0.0.1", false},   {"[fe80::1]", false},
        {"local", false},        {"example.com", false},
    };
    for (const auto& h : hosts) {
        SCOPED_TRACE(h.host);
        const auto request =
            GatewayPairingRequest::fromSetupCode(text(code(("ws://" + std::string(h.host)).c_str())));
        EXPECT_EQ(request.has_value(), h.local);
        // With TLS every host is fine.
        EXPECT_TRUE(
            GatewayPairingRequest::fromSetupCode(text(code(("wss://" + std::string(h.host)).c_str()))));
    }
}

TEST(GatewayPairingRequestTest, FindsTheCodeWrappedPrefixedOrInsideASentence) {
    // The optional token key is carried over into the request.
    const Json doc = code("ws://192.168.1.20", {{"token", "gateway-token"}});
    const auto expected = with(plain("192.168.1.20"), [](auto& r) { r.token = "gateway-token"; });
    const QString wrapped = base64Url(doc);
    // The wrapped code must reach 24 characters, or the row about shorter words below would not
    // test the length rule.
    ASSERT_GE(wrapped.size(), 24);
    // Base64 input needs no prefix, and the prefix itself matches in any case. White space around
    // the input, and quotes, brackets or a full stop around a word, are stripped. An earlier
    // quoted word that is not a valid code is passed over, and decoded JSON missing the bootstrap
    // token is not a code.
    const Case cases[] = {
        {"raw JSON behind the prefix", "oc-pair://" + text(doc), expected},
        {"base64url without padding", wrapped, expected},
        {"standard alphabet with padding", base64Url(doc, QByteArray::Base64Encoding), expected},
        {"prefixed, prefix in any case", "  OC-Pair://" + wrapped + "\n", expected},
        {"in a sentence between typographic quotes", "Your setup code is “" + wrapped + "”, paste it.",
         expected},
        // Words are split at white space only: a code glued to other text is not one of them.
        {"glued to the text around it", "配对码：“" + wrapped + "”，然后连接。", std::nullopt},
        {"in a sentence between brackets, with a full stop", "Your code is (" + wrapped + ").", expected},
        {"the first valid word wins", "old: 'AAAAAAAAAAAAAAAAAAAAAAAAAAAA' new: `" + wrapped + "`", expected},
        {"base64 of something that is not a code", base64Url(Json{{"url", "ws://192.168.1.20"}}),
         std::nullopt},
        {"a code word shorter than 24 characters is not found", "code " + base64Url(Json{{"a", 1}}) + " here",
         std::nullopt},
        {"bytes that are not UTF-8", QString::fromLatin1(QByteArray("\xff\xfe{}", 4).toBase64()),
         std::nullopt},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(GatewayPairingRequestTest, ChecksTheOptionalKeys) {
    const std::optional<GatewayPairingRequest> none;
    const auto base = plain("192.168.1.20");
    // Both fingerprint forms must normalise to the same 64 lower-case hex digits: prefix and
    // colons removed, case folded, spaces trimmed.
    const QString upperGroups =
        "SHA256:" + QString("AB:").repeated(31) + "CD"; // 32 two-digit groups, upper case
    const QString lower = QString("ab").repeated(31) + "cd";
    // Expiry rows are stamped relative to the current time, so a past stamp is refused and a
    // future one is accepted, with or without a fraction.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto doc = [](Json extra) { return text(code("ws://192.168.1.20", std::move(extra))); };
    // A fingerprint of 63 digits, one with a three-digit group, or one that is not text rejects
    // the code. A null fingerprint or expiry counts as absent, and an expiry given as text is
    // rejected. Blank token and password become none, while ones that are not text reject the
    // code.
    const Case cases[] = {
        {"fingerprint with prefix and colons", doc({{"tlsFingerprint", upperGroups.toStdString()}}),
         with(base, [&](auto& r) { r.tlsFingerprint = lower; })},
        {"fingerprint as 64 digits, trimmed",
         doc({{"tlsFingerprint", " " + lower.toUpper().toStdString() + " "}}),
         with(base, [&](auto& r) { r.tlsFingerprint = lower; })},
        {"fingerprint of 63 digits", doc({{"tlsFingerprint", lower.left(63).toStdString()}}), none},
        {"fingerprint with a group of three",
         doc({{"tlsFingerprint", ("ABC:" + upperGroups.mid(10)).toStdString()}}), none},
        {"fingerprint of another type", doc({{"tlsFingerprint", 12}}), none},
        {"fingerprint null", doc({{"tlsFingerprint", nullptr}}), base},
        {"expiry in the future", doc({{"expiresAtMs", now + 600000}}), base},
        {"expiry as a fraction in the future", doc({{"expiresAtMs", double(now) + 600000.5}}), base},
        {"expiry in the past", doc({{"expiresAtMs", now - 1000}}), none},
        {"expiry as text", doc({{"expiresAtMs", std::to_string(now + 600000)}}), none},
        {"expiry null", doc({{"expiresAtMs", nullptr}}), base},
        {"token and password trimmed", doc({{"token", " t "}, {"password", " p "}}),
         with(base, [](auto& r) { r.token = "t", r.password = "p"; })},
        {"blank token and password are none", doc({{"token", "  "}, {"password", ""}}), base},
        {"token of another type", doc({{"token", 5}}), none},
        {"password of another type", doc({{"password", true}}), none},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(GatewayPairingRequestTest, TellsAnExpiredCodeFromAnInvalidOne) {
    // An expiry equal to the current millisecond already counts as expired.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const Json expired = code("ws://127.0.0.1:18789", {{"expiresAtMs", now - 60'000}});
    const struct {
        const char* what;
        QString input;
        bool expired;
    } cases[] = {
        {"expired a minute ago", text(expired), true},
        {"expired, wrapped as the gateway hands it out", base64Url(expired), true},
        {"expired, behind the prefix", "oc-pair://" + base64Url(expired), true},
        {"expired, quoted in a sentence", "code: “" + base64Url(expired) + "”.", true},
        {"expiring this very millisecond", text(code("ws://10.0.0.1", {{"expiresAtMs", now}})), true},
        {"still valid", text(code("ws://10.0.0.1", {{"expiresAtMs", now + 600'000}})), false},
        {"no expiry", text(code("ws://10.0.0.1")), false},
        {"expired, and invalid anyway", text(code("ws://example.com", {{"expiresAtMs", now - 60'000}})),
         false},
        {"expiry as text", text(code("ws://10.0.0.1", {{"expiresAtMs", std::to_string(now - 60'000)}})),
         false},
        {"no code at all", "hello", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GatewayPairingRequest::isExpiredSetupCode(c.input), c.expired) << c.what;
}

// Fallback urls are rewritten as scheme, host, explicit port and path, with spaces trimmed and a
// lone slash dropped. Duplicates and the main address are removed, and public hosts without TLS
// are left out. An empty list, a list of nine, a value that is not a list, or any entry that fails
// to normalise rejects the whole code.
TEST(GatewayPairingRequestTest, NormalisesTheFallbackAddresses) {
    const std::optional<GatewayPairingRequest> none;
    const auto doc = [](Json urls) { return text(code("ws://192.168.1.20", {{"urls", std::move(urls)}})); };
    const auto fallbacks = [](QStringList urls) {
        return with(plain("192.168.1.20"), [&](auto& r) { r.fallbackUrls = urls; });
    };
    Json nine = Json::array();
    for (int i = 1; i <= 9; ++i)
        nine.push_back("ws://10.0.0." + std::to_string(i));
    const Case cases[] = {
        {"absent or null", doc(nullptr), fallbacks({})},
        {"the main address with its default port written out is dropped", doc({"ws://192.168.1.20:18789"}),
         fallbacks({})},
        {"schemes mapped, default ports added, duplicates and a lone slash dropped",
         doc({"https://gw.example.com/", "wss://gw.example.com:443", "http://printer.local",
              " ws://10.0.0.2/x "}),
         fallbacks({"wss://gw.example.com:443", "ws://printer.local:18789", "ws://10.0.0.2:18789/x"})},
        // The bootstrap token would travel in the clear to them, as it would to such a main address.
        {"public hosts without TLS are left out, local and TLS ones kept",
         doc({"ws://203.0.113.5:1234", "http://gw.example.com", "ws://127.0.0.2", "ws://printer.local",
              "wss://203.0.113.5:1234"}),
         fallbacks({"ws://printer.local:18789", "wss://203.0.113.5:1234"})},
        {"only public hosts without TLS: the main address alone", doc({"ws://203.0.113.5"}), fallbacks({})},
        {"an empty list", doc(Json::array()), none},
        {"nine entries", doc(nine), none},
        {"not a list", doc("ws://10.0.0.2"), none},
        {"an entry of another type", doc({"ws://10.0.0.2", 3}), none},
        {"an entry that does not normalise", doc({"ftp://10.0.0.2"}), none},
        {"an entry with a query", doc({"ws://10.0.0.2/?q=1"}), none},
    };
    for (const Case& c : cases)
        check(c);

    // candidateUrls puts the main address first, with its port written out, followed by the
    // fallbacks. The link-local fallback survives because it uses TLS.
    const auto request = GatewayPairingRequest::fromSetupCode(doc({"ws://10.0.0.2", "wss://[fe80::1]:9"}));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->candidateUrls(),
              (QStringList{"ws://192.168.1.20:18789", "ws://10.0.0.2:18789", "wss://[fe80::1]:9"}));
}

} // namespace
