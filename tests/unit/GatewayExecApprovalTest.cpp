/*
 * Checks how one exec approval entry from the gateway is read into a GatewayExecApproval, and how
 * a list of such entries is read. The single-entry reader lifts the fields of the nested request
 * object up beside the id and timestamps. It turns blank or missing texts into nothing, keeps only
 * the decision words it knows, and throws when a required field is missing or a field has the
 * wrong type. The list reader catches those failures entry by entry and records a reason for each
 * entry it drops.
 */
#include "data/model/GatewayExecApprovalList.h"
#include "support/WronglyTypedJson.h"

#include <gtest/gtest.h>

namespace {

using Decision = GatewayExecApprovalDecision;

// An entry of "exec.approval.list" as the gateway writes it (the "exec.approval.requested" payload is the
// same with "approvalKind" first).
const Json kEntry = Json::parse(R"({
  "id": "0f6c1e0a-1",
  "request": {
    "command": "echo kelvardesk-exec-ok",
    "commandPreview": null,
    "commandArgv": ["echo", "kelvardesk-exec-ok"],
    "cwd": "/home/me/work",
    "nodeId": null,
    "host": "gateway",
    "security": "allowlist",
    "ask": "on-miss",
    "warningText": null,
    "allowedDecisions": ["allow-once", "allow-always", "deny"],
    "agentId": "main",
    "sessionKey": "agent:main:main",
    "sessionId": null,
    "runId": "run-1"
  },
  "createdAtMs": 1797318000000,
  "expiresAtMs": 1797319800000,
  "approvalKind": "exec"
})");

TEST(GatewayExecApprovalTest, ReadsTheRequestBesideItsIdAndTimes) {
    // The fields of the request object sit on the approval itself, next to the id and the two
    // times.
    const GatewayExecApproval a = fromJson<GatewayExecApproval>(kEntry);
    EXPECT_EQ(a.id, "0f6c1e0a-1");
    EXPECT_EQ(a.command, "echo kelvardesk-exec-ok");
    // A JSON null reads as absent for the optional texts.
    EXPECT_EQ(a.commandPreview, std::nullopt);
    EXPECT_EQ(a.agentId, QString("main"));
    EXPECT_EQ(a.sessionKey, QString("agent:main:main"));
    EXPECT_EQ(a.host, QString("gateway"));
    EXPECT_EQ(a.cwd, QString("/home/me/work"));
    EXPECT_EQ(a.warningText, std::nullopt);
    EXPECT_EQ(a.allowedDecisions,
              (QList<Decision>{Decision::allowOnce, Decision::allowAlways, Decision::deny}));
    EXPECT_EQ(a.createdAtMs, 1797318000000);
    EXPECT_EQ(a.expiresAtMs, 1797319800000);
}

// When the gateway sends no list, all three decisions are offered. A list that is given keeps its
// order and drops words that are not known.
TEST(GatewayExecApprovalTest, AllowedDecisionsAreTheGatewaysOrAllThree) {
    const struct {
        const char* what;
        Json value;
        QList<Decision> expected;
    } cases[] = {
        {"absent", nullptr, {Decision::allowOnce, Decision::allowAlways, Decision::deny}},
        // A command the gateway will not trust for good.
        {"no allow-always", {"allow-once", "deny"}, {Decision::allowOnce, Decision::deny}},
        {"unknown words left out", {"deny", "ask-later"}, {Decision::deny}},
    };
    for (const auto& c : cases) {
        Json entry = kEntry;
        // Setting the key to null counts as leaving it out, which the first row relies on.
        entry["request"]["allowedDecisions"] = c.value;
        EXPECT_EQ(fromJson<GatewayExecApproval>(entry).allowedDecisions, c.expected) << c.what;
    }
}

// An empty text, a text of only spaces and a missing key all read as nullopt, never as an empty
// string.
TEST(GatewayExecApprovalTest, BlankTextsSayNothing) {
    Json entry = kEntry;
    entry["request"]["agentId"] = "";
    entry["request"]["warningText"] = "  ";
    entry["request"].erase("sessionKey");
    const GatewayExecApproval a = fromJson<GatewayExecApproval>(entry);
    EXPECT_EQ(a.agentId, std::nullopt);
    EXPECT_EQ(a.warningText, std::nullopt);
    EXPECT_EQ(a.sessionKey, std::nullopt);
}

TEST(GatewayExecApprovalTest, AnEntryWithoutWhatIdentifiesItOrWithWrongTypesFails) {
    const auto read = [](const Json& j) { return fromJson<GatewayExecApproval>(j); };
    // Nulling each required field in turn must make the read throw.
    for (const char* pointer : {"/id", "/request/command", "/expiresAtMs"}) {
        Json entry = kEntry;
        entry[Json::json_pointer(pointer)] = nullptr;
        EXPECT_THROW(read(entry), std::runtime_error) << pointer << " missing";
    }
    Json emptyId = kEntry;
    emptyId["id"] = "";
    // An empty id counts as missing too.
    EXPECT_THROW(read(emptyId), std::runtime_error);
    // A top-level array is not an entry at all.
    EXPECT_THROW(read(Json::array()), std::runtime_error);
    // Each pair names a pointer and a wrongly typed value for it, and the read must fail for every
    // one. A plain string for allowedDecisions, or a number inside its list, is rejected, whereas
    // an unknown word is only filtered out.
    expectEachReadFails(kEntry,
                        {{"/id", 7},
                         {"/request", "echo"},
                         {"/request/command", Json::array({"echo"})},
                         {"/request/agentId", 1},
                         {"/request/sessionKey", false},
                         {"/request/allowedDecisions", "deny"},
                         {"/request/allowedDecisions", {"deny", 3}},
                         {"/createdAtMs", "1797318000000"},
                         {"/expiresAtMs", 1.5}},
                        read);
}

TEST(GatewayExecApprovalTest, ListKeepsEveryGoodEntryAndNamesWhatItSkipped) {
    Json second = kEntry;
    second["id"] = "second";
    Json noCommand = kEntry;
    noCommand["id"] = "bad";
    noCommand["request"].erase("command");
    // The number 42 and the entry without a command are skipped instead of failing the whole list,
    // and the two good entries keep their input order.
    const GatewayExecApprovalList list =
        fromJson<GatewayExecApprovalList>(Json::array({kEntry, 42, noCommand, second}));
    ASSERT_EQ(list.approvals.size(), 2);
    EXPECT_EQ(list.approvals[0].id, "0f6c1e0a-1");
    EXPECT_EQ(list.approvals[1].id, "second");
    EXPECT_EQ(list.skipped.size(), 2);
    // The reason recorded for the second skipped entry names the field it lacked.
    EXPECT_TRUE(list.skipped[1].contains("command")) << list.skipped[1].toStdString();

    EXPECT_EQ(fromJson<GatewayExecApprovalList>(Json::array()).approvals.size(), 0);
    // The list must be a bare array, and an object wrapping it throws.
    EXPECT_THROW(fromJson<GatewayExecApprovalList>(Json{{"approvals", Json::array()}}), std::runtime_error);
}

} // namespace
