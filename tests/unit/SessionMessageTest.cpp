#include "data/model/SessionMessage.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

const Json kMessage = Json::parse(R"({
    "role": "assistant", "timestamp": 1700000000000.5, "stopReason": "stop",
    "content": [{"type": "text", "text": "hi"},
                {"type": "attachment", "attachment": {"url": "/a.png", "kind": "image", "label": "a",
                                                      "mimeType": "image/png"}}],
    "__openclaw": {"id": "m7"}})");

TEST(SessionMessageTest, ReadsTextAndAttachments) {
    const SessionMessage m = SessionMessage::fromJson(kMessage);
    EXPECT_EQ(m.role, "assistant");
    EXPECT_EQ(m.id, "m7");
    EXPECT_EQ(m.timestamp, 1700000000000.5);
    ASSERT_EQ(m.content.size(), 2);
    EXPECT_EQ(m.content[0].text, "hi");
    EXPECT_EQ(m.content[1].attachment, (SessionMessageAttachment{"/a.png", "image", "a", "image/png"}));
}

TEST(SessionMessageTest, AWronglyTypedValueFailsTheRead) {
    const struct {
        const char* pointer;
        Json value;
    } cases[] = {
        {"/role", 1},
        {"/content", Json::object()},
        {"/content", "hi"},
        {"/content/0/type", 1},
        {"/content/0/text", Json::array({"hi"})},
        {"/content/1/attachment", "/a.png"},
        {"/content/1/attachment/url", 1},
        {"/content/1/attachment/mimeType", true},
        {"/timestamp", "1700000000000"},
        {"/stopReason", false},
        {"/__openclaw", "m7"},
        {"/__openclaw/id", 7},
    };
    for (const auto& c : cases) {
        Json message = kMessage;
        message[Json::json_pointer(c.pointer)] = c.value;
        EXPECT_THROW(SessionMessage::fromJson(message), std::runtime_error) << c.pointer << " = " << c.value.dump();
    }
}

TEST(SessionMessageTest, PartsThatAreNotObjectsAreSkipped) {
    Json message = kMessage;
    message["content"].push_back("loose text");
    message["content"].push_back(nullptr);
    EXPECT_EQ(SessionMessage::fromJson(message).content.size(), 2);
}

} // namespace
