/*
 * Tests the JSON forms of chat messages. The strict ChatMessage::fromJson/toJson pair throws
 * std::runtime_error on any wrongly typed or missing required key. OutgoingAttachment is written
 * with exactly four keys. The lenient fromHistoryEntry maps the many shapes of history entries
 * into visible parts, returning std::nullopt for entries with nothing to show and throwing only
 * when the entry is not an object.
 */
#include "data/model/ChatMessage.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The timestamp has a fraction: 1700000000123.9 must read as 1700000000123, so the fraction is
// dropped, not rounded.
TEST(ChatMessageTest, ReadsEveryFieldAndTruncatesTheTimestamp) {
    const Json json = Json::parse(R"({
        "id": "m1", "role": "assistant",
        "content": [{"type": "text", "text": "你好"},
                    {"type": "image", "text": "/tmp/a.png", "mimeType": "image/png", "fileName": "a.png",
                     "base64": "AAEC"}],
        "timestamp": 1700000000123.9, "idempotencyKey": "chat_1"})");
    const ChatMessage m = ChatMessage::fromJson(json);

    EXPECT_EQ(m.id, "m1");
    EXPECT_EQ(m.role, "assistant");
    ASSERT_EQ(m.content.size(), 2);
    // A text part sets only type and text; the other optional fields stay absent.
    EXPECT_EQ(m.content[0], (ChatMessageContent{.type = "text", .text = "你好"}));
    EXPECT_EQ(m.content[1], (ChatMessageContent{.type = "image",
                                                .text = "/tmp/a.png",
                                                .mimeType = "image/png",
                                                .fileName = "a.png",
                                                .base64 = "AAEC"}));
    EXPECT_EQ(m.timestamp, 1700000000123);
    EXPECT_EQ(m.idempotencyKey, "chat_1");
    // Writing and reading back must give an equal message.
    EXPECT_EQ(ChatMessage::fromJson(m.toJson()), m);
}

// An empty part object reads with type "text" and no text; a missing id reads as an empty string.
TEST(ChatMessageTest, AbsentKeysTakeTheirDefaults) {
    const ChatMessage m = ChatMessage::fromJson(Json::parse(R"({"role": "user", "content": [{}]})"));
    EXPECT_EQ(m.id, "");
    ASSERT_EQ(m.content.size(), 1);
    EXPECT_EQ(m.content[0].type, "text");
    EXPECT_FALSE(m.content[0].text.has_value());
    EXPECT_FALSE(m.timestamp.has_value());
    EXPECT_FALSE(m.idempotencyKey.has_value());
}

// 9007199254740993 is 2^53+1, which a double cannot hold, so the integer must be read without
// passing through a double. -1.9 becomes -1, truncated towards zero rather than floored, and 1e3
// is accepted as 1000.
TEST(ChatMessageTest, TimestampsKeepIntegersExactAndTruncateTowardsZero) {
    const struct {
        const char* timestamp;
        qint64 expected;
    } cases[] = {
        {"9007199254740993", 9007199254740993}, // beyond a double's exact range
        {"-1.9", -1},
        {"0.5", 0},
        {"1e3", 1000},
    };
    for (const auto& c : cases) {
        // The timestamp text is spliced in raw so it is parsed as a JSON number, not a string.
        const Json json =
            Json::parse(std::string(R"({"role": "user", "content": [], "timestamp": )") + c.timestamp + "}");
        EXPECT_EQ(ChatMessage::fromJson(json).timestamp, c.expected) << c.timestamp;
    }
}

// Each row breaks one rule: a non-object top level, a role that is missing, numeric or null,
// content that is missing, an object, or holds a non-object, a part field of the wrong type, a
// numeric id, a string timestamp, or a boolean key.
TEST(ChatMessageTest, WrongTypesFailTheRead) {
    const char* cases[] = {
        R"([])",
        R"({"content": []})",
        R"({"role": 1, "content": []})",
        R"({"role": null, "content": []})",
        R"({"role": "user"})",
        R"({"role": "user", "content": {}})",
        R"({"role": "user", "content": ["text"]})",
        R"({"role": "user", "content": [{"type": 1}]})",
        R"({"role": "user", "content": [{"text": ["a"]}]})",
        R"({"role": "user", "content": [{"mimeType": false}]})",
        R"({"role": "user", "content": [{"fileName": 2}]})",
        R"({"role": "user", "content": [{"base64": {}}]})",
        R"({"id": 7, "role": "user", "content": []})",
        R"({"role": "user", "content": [], "timestamp": "1700000000000"})",
        R"({"role": "user", "content": [], "idempotencyKey": true})",
    };
    // The row text is streamed so the failing JSON is shown.
    for (const char* json : cases)
        EXPECT_THROW(ChatMessage::fromJson(Json::parse(json)), std::runtime_error) << json;
}

// The dump fixes key order as type, mimeType, fileName, base64.
TEST(ChatMessageTest, AttachmentsTravelWithTheirFourKeys) {
    const OutgoingAttachment a{
        .type = "image", .mimeType = "image/png", .fileName = "a.png", .base64 = "AAEC"};
    EXPECT_EQ(a.toJson().dump(),
              R"({"type":"image","mimeType":"image/png","fileName":"a.png","base64":"AAEC"})");
    EXPECT_EQ(OutgoingAttachment::fromJson(a.toJson()), a);
    // The object lacks base64, which makes the read fail.
    EXPECT_THROW(OutgoingAttachment::fromJson(Json::parse(R"({"type":"file","mimeType":"","fileName":"x"})")),
                 std::runtime_error);
}

} // namespace

// Found by GoogleTest beside the type it prints, so a failing comparison shows the parts.
void PrintTo(const ChatMessageContent& content, std::ostream* out) {
    *out << content.toString().toStdString();
}

namespace {

// Leaves type at its default, which AbsentKeysTakeTheirDefaults shows is "text".
ChatMessageContent textPart(const QString& text) {
    return {.text = text};
}

// History entries come in several shapes; each is read into the parts the chat shows.
TEST(ChatMessageHistoryTest, EntriesBecomeTheirVisibleParts) {
    // Shapes the rows cover: input_text reads its "content" key. An assistant's "MEDIA:" line
    // splits into an image part named by its last segment, while a user's stays text. An image's
    // "content" becomes base64, and an image with only a url becomes text. A string content with
    // MediaPaths skips blank paths, trims the rest and puts them before the text. For wrongly
    // typed parts, the expected list holds one default part before "ok".
    const struct {
        const char* name;
        const char* entry;
        QList<ChatMessageContent> content; // empty: the entry is not shown
    } cases[] = {
        {"text parts", R"({"id": "a", "role": "user", "content": [{"type": "text", "text": "hi"}]})",
         {textPart("hi")}},
        {"input and output text", R"({"id": "a", "role": "assistant", "content": [
             {"type": "input_text", "content": "q"}, {"type": "output_text", "text": "a"}]})",
         {textPart("q"), textPart("a")}},
        {"an assistant's media line becomes a media part",
         R"({"id": "a", "role": "assistant", "content": [{"type": "text", "text": "看图\nMEDIA: /tmp/p.png"}]})",
         {textPart("看图"), ChatMessageContent{.type = "image", .text = "/tmp/p.png", .fileName = "p.png"}}},
        {"a user's media line stays text",
         R"({"id": "a", "role": "user", "content": [{"type": "text", "text": "MEDIA: /tmp/p.png"}]})",
         {textPart("MEDIA: /tmp/p.png")}},
        {"an image with data", R"({"id": "a", "role": "user", "content": [
             {"type": "image", "content": "AAEC", "mimeType": "image/png", "fileName": "x.png"}]})",
         {ChatMessageContent{.type = "image", .mimeType = "image/png", .fileName = "x.png", .base64 = "AAEC"}}},
        {"an image without data shows its address",
         R"({"id": "a", "role": "user", "content": [{"type": "image", "url": "https://h/x.png"}]})",
         {textPart("https://h/x.png")}},
        {"text content with an image path", R"({"id": "a", "role": "user", "content": "看看",
             "MediaType": "image/jpeg", "MediaPaths": ["  ", " /tmp/q.jpg "]})",
         {ChatMessageContent{.type = "image", .text = "/tmp/q.jpg"}, textPart("看看")}},
        {"bare text key", R"({"id": "a", "role": "assistant", "text": "plain"})", {textPart("plain")}},
        {"wrongly typed parts are skipped", R"({"id": "a", "role": "user", "content": [
             7, {"type": "tool_use"}, {"type": "text", "text": 5}, {"type": "text", "text": "ok"}]})",
         {ChatMessageContent{}, textPart("ok")}},
        {"system role", R"({"id": "a", "role": "system", "content": [{"type": "text", "text": "x"}]})", {}},
        {"tool role", R"({"id": "a", "role": "toolResult", "content": [{"type": "text", "text": "x"}]})", {}},
        {"nothing to show", R"({"id": "a", "role": "user", "content": []})", {}},
    };
    // An empty expected list stands for an entry that must yield no message at all.
    for (const auto& c : cases) {
        const std::optional<ChatMessage> m = ChatMessage::fromHistoryEntry(Json::parse(c.entry), 0);
        if (c.content.isEmpty()) {
            EXPECT_EQ(m, std::nullopt) << c.name;
            continue;
        }
        // ASSERT returns from the whole test, so the rows after a missing message are not checked.
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(m->content, c.content) << c.name;
    }
}

// Ids, timestamps, keys and defaults are read leniently. A numeric id under the nested metadata
// key becomes its decimal text and fills in for an empty top-level id. With no id anywhere, a
// generated "msg_" id differs by position. A string timestamp becomes absent instead of throwing
// as in fromJson. A missing role reads as "user".
TEST(ChatMessageHistoryTest, IdsTimestampsAndRunKeys) {
    const auto read = [](const char* entry, qsizetype position = 0) {
        // Dereferenced unchecked, so every entry passed to read must yield a message.
        return *ChatMessage::fromHistoryEntry(Json::parse(entry), position);
    };
    EXPECT_EQ(read(R"({"role": "user", "text": "x", "__openclaw": {"id": 42}})").id, "42");
    EXPECT_EQ(read(R"({"id": "", "role": "user", "text": "x", "__openclaw": {"id": "m9"}})").id, "m9");
    const ChatMessage unnamed0 = read(R"({"role": "user", "text": "x"})", 0);
    const ChatMessage unnamed1 = read(R"({"role": "user", "text": "x"})", 1);
    EXPECT_TRUE(unnamed0.id.startsWith("msg_"));
    EXPECT_NE(unnamed0.id, unnamed1.id);
    EXPECT_EQ(read(R"({"role": "user", "text": "x", "timestamp": 1700000000123})").timestamp, 1700000000123);
    EXPECT_EQ(read(R"({"role": "user", "text": "x", "timestamp": "1700000000123"})").timestamp, std::nullopt);
    EXPECT_EQ(read(R"({"role": "user", "text": "x", "idempotencyKey": "chat_1:u"})").idempotencyKey, "chat_1:u");
    EXPECT_EQ(read(R"({"text": "x"})").role, "user");
    EXPECT_THROW(ChatMessage::fromHistoryEntry(Json::array(), 0), std::runtime_error);
}

} // namespace
