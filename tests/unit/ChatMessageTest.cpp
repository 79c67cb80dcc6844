#include "data/model/ChatMessage.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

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
    EXPECT_EQ(m.content[0], (ChatMessageContent{.type = "text", .text = "你好"}));
    EXPECT_EQ(m.content[1], (ChatMessageContent{.type = "image",
                                                .text = "/tmp/a.png",
                                                .mimeType = "image/png",
                                                .fileName = "a.png",
                                                .base64 = "AAEC"}));
    EXPECT_EQ(m.timestamp, 1700000000123);
    EXPECT_EQ(m.idempotencyKey, "chat_1");
    EXPECT_EQ(ChatMessage::fromJson(m.toJson()), m);
}

TEST(ChatMessageTest, AbsentKeysTakeTheirDefaults) {
    const ChatMessage m = ChatMessage::fromJson(Json::parse(R"({"role": "user", "content": [{}]})"));
    EXPECT_EQ(m.id, "");
    ASSERT_EQ(m.content.size(), 1);
    EXPECT_EQ(m.content[0].type, "text");
    EXPECT_FALSE(m.content[0].text.has_value());
    EXPECT_FALSE(m.timestamp.has_value());
    EXPECT_FALSE(m.idempotencyKey.has_value());
}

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
        const Json json =
            Json::parse(std::string(R"({"role": "user", "content": [], "timestamp": )") + c.timestamp + "}");
        EXPECT_EQ(ChatMessage::fromJson(json).timestamp, c.expected) << c.timestamp;
    }
}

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
    for (const char* json : cases)
        EXPECT_THROW(ChatMessage::fromJson(Json::parse(json)), std::runtime_error) << json;
}

TEST(ChatMessageTest, AttachmentsTravelWithTheirFourKeys) {
    const OutgoingAttachment a{
        .type = "image", .mimeType = "image/png", .fileName = "a.png", .base64 = "AAEC"};
    EXPECT_EQ(a.toJson().dump(),
              R"({"type":"image","mimeType":"image/png","fileName":"a.png","base64":"AAEC"})");
    EXPECT_EQ(OutgoingAttachment::fromJson(a.toJson()), a);
    EXPECT_THROW(OutgoingAttachment::fromJson(Json::parse(R"({"type":"file","mimeType":"","fileName":"x"})")),
                 std::runtime_error);
}

} // namespace
