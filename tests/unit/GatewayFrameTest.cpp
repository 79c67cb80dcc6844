/*
 * Checks GatewayFrame::parse, which turns one raw text message from the gateway into a kind plus
 * the pieces that kind needs. Responses keep their id and the whole frame, connect challenges keep
 * their nonce, and events keep their name, sequence number and payload. Anything unreadable, of
 * another type or nested too deeply is marked ignored rather than raising an error.
 */
#include "data/service/GatewayFrame.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using Kind = GatewayFrame::Kind;
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Builds an event frame whose given key holds depth nested empty arrays; depth 2, for example,
// gives [[]]. This probes the parser's nesting limit.
QByteArray nested(const QByteArray& key, int depth) {
    return R"({"type":"event","event":"x",")" + key + "\":" + QByteArray(depth, '[') +
           QByteArray(depth, ']') + "}";
}

struct Case {
    const char* name;
    QByteArray data;
    Kind kind;
    std::optional<qint64> seq = std::nullopt;
    std::optional<QString> event = std::nullopt;
};

TEST(GatewayFrameTest, ClassifiesWhatTheGatewaySends) {
    // A fractional seq is cut toward zero, so -2.9 gives -2, and a seq given as text is dropped. A
    // null event name gives no name but keeps the seq, and a name that is not text is kept as its
    // JSON text. Up to 500 levels of nesting are accepted.
    const Case cases[] = {
        {"response", R"({"type":"res","id":"r1","ok":true,"payload":{}})", Kind::response},
        {"challenge", R"({"type":"event","event":"connect.challenge","payload":{"nonce":"n1"},"seq":9})",
         Kind::challenge},
        {"event", R"({"type":"event","event":"chat","payload":{"a":1},"seq":7})", Kind::event, 7, "chat"},
        {"fractional seq", R"({"type":"event","event":"tick","seq":-2.9})", Kind::event, -2, "tick"},
        {"seq that is text", R"({"type":"event","event":"tick","seq":"7"})", Kind::event, std::nullopt,
         "tick"},
        {"null name: counted, not pushed", R"({"type":"event","event":null,"seq":4})", Kind::event, 4},
        {"name that is not text", R"({"type":"event","event":[1,{"a":null}]})", Kind::event, std::nullopt,
         R"([1,{"a":null}])"},
        // Out of range of a 64-bit integer: held at the nearest end instead of converting with undefined
        // result.
        {"huge integer seq", R"({"type":"event","event":"e","seq":18446744073709551615})", Kind::event, kMax,
         "e"},
        {"huge float seq", R"({"type":"event","event":"e","seq":1e300})", Kind::event, kMax, "e"},
        {"huge negative seq", R"({"type":"event","event":"e","seq":-1e300})", Kind::event, kMin, "e"},
        {"exact large seq", R"({"type":"event","event":"e","seq":9007199254740993})", Kind::event,
         9007199254740993, "e"},
        {"other type", R"({"type":"req","id":"r1"})", Kind::ignored},
        {"no object", "[1,2]", Kind::ignored},
        {"not json", "{\"type\":\"res\"", Kind::ignored},
        {"invalid UTF-8", "{\"type\":\"res\",\"id\":\"\xc3\x28\"}", Kind::ignored},
        {"encoded surrogate", "{\"type\":\"res\",\"id\":\"\xed\xa0\x80\"}", Kind::ignored},
        {"deep but allowed", nested("payload", 500), Kind::event, std::nullopt, "x"},
        // Copying and printing JSON recurse once per level: a frame nested this deep would exhaust the stack.
        {"too deep payload", nested("payload", 300'000), Kind::ignored},
        {"too deep name",
         R"({"type":"event","event":)" + QByteArray(300'000, '[') + QByteArray(300'000, ']') + "}",
         Kind::ignored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row also checks seq and event, which stay nullopt for the kinds that carry neither.
        const GatewayFrame frame = GatewayFrame::parse(c.data);
        EXPECT_EQ(frame.kind, c.kind);
        EXPECT_EQ(frame.seq, c.seq);
        EXPECT_EQ(frame.event, c.event);
    }
}

TEST(GatewayFrameTest, KeepsWhatEachKindCarries) {
    const GatewayFrame response = GatewayFrame::parse(R"({"type":"res","id":"r1","ok":false,"error":{}})");
    EXPECT_EQ(response.id, "r1");
    EXPECT_EQ(response.frame, Json::parse(R"({"type":"res","id":"r1","ok":false,"error":{}})"));
    // An id that is not text reads as an empty string instead of failing the frame.
    EXPECT_EQ(GatewayFrame::parse(R"({"type":"res","id":5})").id, "");

    EXPECT_EQ(
        GatewayFrame::parse(R"({"type":"event","event":"connect.challenge","payload":{"nonce":"n1"}})").nonce,
        "n1");
    // A nonce must be text inside an object payload. A numeric nonce, a payload that is itself
    // text, or no payload at all leaves the nonce absent.
    for (const char* noNonce : {R"({"type":"event","event":"connect.challenge","payload":{"nonce":5}})",
                                R"({"type":"event","event":"connect.challenge","payload":"n1"})",
                                R"({"type":"event","event":"connect.challenge"})"})
        EXPECT_EQ(GatewayFrame::parse(noNonce).nonce, std::nullopt) << noNonce;

    // The payload is kept as parsed JSON, non-ASCII text included, and a missing payload is JSON
    // null.
    EXPECT_EQ(GatewayFrame::parse(R"({"type":"event","event":"chat","payload":[1,"二"]})").payload,
              Json::parse(R"([1,"二"])"));
    EXPECT_TRUE(GatewayFrame::parse(R"({"type":"event","event":"chat"})").payload.is_null());
}

} // namespace
