/*
 * Checks how a session listing entry is read from JSON. The key, agent id and shown name must come
 * through. Any field of the wrong type must make fromJson throw. Nested records of another shape
 * must be taken as absent rather than failing the whole entry.
 */
#include "data/model/GatewaySessionEntry.h"

#include "support/WronglyTypedJson.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// One valid entry with every nested record filled in; each test alters a copy of it, so a failure
// points at the one changed field.
const Json kEntry = Json::parse(R"({
    "key": "agent:main:main", "displayName": "主会话", "agentId": "main", "isMain": true, "updatedAt": 1700000000000,
    "model": "gpt", "agentStatus": {"note": "busy", "expiresAt": 1}, "worktree": {"id": "w", "branch": "b"},
    "thinkingLevels": [{"id": "low", "label": "低"}]})");

TEST(GatewaySessionEntryTest, ReadsTheKeyAndShownName) {
    const GatewaySessionEntry e = GatewaySessionEntry::fromJson(kEntry);
    EXPECT_EQ(e.key, "agent:main:main");
    EXPECT_EQ(e.agentId, "main");
    EXPECT_EQ(e.shownName(), "主会话");
}

// A listing with one wrongly typed value is refused whole, so the sidebar keeps the list it had.
TEST(GatewaySessionEntryTest, AWronglyTypedValueFailsTheEntry) {
    // Each pair names a JSON pointer and a value of the wrong type for it, reaching into nested
    // records and the first thinking level; the lambda hands each altered copy to the reader.
    expectEachReadFails(kEntry,
                        {
                            {"/key", 1},
                            {"/displayName", 2},
                            {"/agentId", Json::array()},
                            {"/isMain", "true"},
                            {"/updatedAt", "1700000000000"},
                            {"/model", Json::object()},
                            {"/thinkingLevel", 3},
                            {"/agentStatus/note", 1},
                            {"/agentStatus/expiresAt", "soon"},
                            {"/worktree/id", 5},
                            {"/thinkingLevels/0/id", 1},
                            {"/thinkingLevels/0/label", false},
                        },
                        [](const Json& json) { return GatewaySessionEntry::fromJson(json); });
}

TEST(GatewaySessionEntryTest, NestedRecordsOfAnotherShapeCountAsAbsent) {
    Json entry = kEntry;
    entry["agentStatus"] = "busy";
    entry["worktree"] = Json::array();
    // The list items are a string and null, not objects.
    entry["thinkingLevels"] = Json::array({"low", nullptr});
    EXPECT_NO_THROW(GatewaySessionEntry::fromJson(entry));
}

} // namespace
