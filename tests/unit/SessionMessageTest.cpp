/*
 * Tests SessionMessage::fromJson against one assistant message. The read has to keep the role, the
 * fractional timestamp, the id nested under "__openclaw", and the text and attachment parts. A
 * value of the wrong type at any of the listed JSON pointers fails the whole read. Content entries
 * that are not objects are dropped silently instead.
 */
#include "data/model/SessionMessage.h"

#include "support/WronglyTypedJson.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The timestamp has a fractional part so the test can show it is kept as a double, not truncated.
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
    // Each pair is a JSON pointer into kMessage and the wrongly typed value to put there. Every
    // pair is applied on its own, and each resulting read must throw.
    expectEachReadFails(kMessage,
                        {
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
                        },
                        [](const Json& json) { return SessionMessage::fromJson(json); });
}

// A string and a null in content do not fail the read the way a mistyped field does; they are
// skipped, leaving the two original parts.
TEST(SessionMessageTest, PartsThatAreNotObjectsAreSkipped) {
    Json message = kMessage;
    message["content"].push_back("loose text");
    message["content"].push_back(nullptr);
    EXPECT_EQ(SessionMessage::fromJson(message).content.size(), 2);
}

} // namespace
