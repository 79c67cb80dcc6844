/*
 * Validates the gateway's session listing against tables of key types and keeps only a few fields
 * of each entry. GatewaySessionsListResponse::fromJson checks the envelope, then hands each object
 * in "sessions" to GatewaySessionEntry::fromJson. That reader type-checks every listed key through
 * StrictJson::check before it copies key, displayName, agentId and label. The tables below are
 * read only for their types, and their values are dropped.
 */
#include "data/model/GatewaySessionEntry.h"

#include "util/StrictJson.h"

using StrictJson::Kind;

namespace {

// Keys that must be text when present; none of their values is stored.
constexpr const char* kTextKeys[] = {
    "kind", "derivedTitle", "classification", "accountId", "peerKind", "category", "surface", "subject", "room",
    "space", "sessionId", "parentSessionKey", "spawnedBy", "status", "lastRunError", "subagentRunState",
    "swarmGroupId", "swarmPhase", "swarmLog", "thinkingLevel", "verboseLevel", "modelProvider", "model",
    "thinkingDefault"};
constexpr const char* kBooleanKeys[] = {"isMain",  "isBackground",        "pinned",     "archived",
                                        "unread",  "hasActiveRun",        "hasActiveSubagentRun",
                                        "systemSent", "abortedLastRun",   "totalTokensFresh"};
constexpr const char* kNumberKeys[] = {
    "pinnedAt",  "archivedAt", "updatedAt", "lastReadAt",  "markedUnreadAt", "lastInteractionAt",
    "lastActivityAt", "startedAt", "endedAt", "runtimeMs", "swarmPhaseRank", "inputTokens",
    "outputTokens", "totalTokens", "contextTokens"};

// A nested record: a value that is not an object counts as absent; inside one, the named keys are typed.
void checkNested(const Json& entry, const char* key, std::initializer_list<std::pair<const char*, Kind>> fields) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_object())
        return;
    for (const auto& [field, kind] : fields)
        StrictJson::check(*it, field, kind);
}

} // namespace

// An empty label falls through just as an absent one does: label "" with displayName "Build" shows
// "Build".
QString GatewaySessionEntry::shownName() const {
    if (label && !label->isEmpty())
        return *label;
    if (displayName && !displayName->isEmpty())
        return *displayName;
    return key;
}

GatewaySessionEntry GatewaySessionEntry::fromJson(const Json& json) {
    // A key the entry leaves out passes, and only a present key of another type fails.
    for (const char* k : kTextKeys)
        StrictJson::check(json, k, Kind::Text);
    for (const char* k : kBooleanKeys)
        StrictJson::check(json, k, Kind::Boolean);
    for (const char* k : kNumberKeys)
        StrictJson::check(json, k, Kind::Number);
    checkNested(json, "agentStatus", {{"note", Kind::Text}, {"expiresAt", Kind::Number}, {"attention", Kind::Text}});
    checkNested(json, "worktree", {{"id", Kind::Text}, {"branch", Kind::Text}, {"repoRoot", Kind::Text}});
    checkNested(json, "agentRuntime", {{"id", Kind::Text}, {"fallback", Kind::Text}, {"source", Kind::Text}});
    // A "thinkingLevels" that is not a list, and its entries that are not objects, pass unchecked.
    if (const auto levels = json.find("thinkingLevels"); levels != json.end() && levels->is_array())
        for (const Json& level : *levels)
            if (level.is_object()) {
                StrictJson::check(level, "id", Kind::Text);
                StrictJson::check(level, "label", Kind::Text);
            }
    GatewaySessionEntry e;
    // A missing key yields an empty string rather than an error.
    e.key = StrictJson::text(json, "key").value_or(QString());
    e.displayName = StrictJson::text(json, "displayName");
    e.agentId = StrictJson::text(json, "agentId");
    e.label = StrictJson::text(json, "label");
    return e;
}

GatewaySessionsListResponse GatewaySessionsListResponse::fromJson(const Json& json) {
    StrictJson::check(json, "ts", Kind::Number);
    StrictJson::check(json, "path", Kind::Text);
    for (const char* k : {"count", "totalCount", "offset", "nextOffset"})
        StrictJson::check(json, k, Kind::Number);
    StrictJson::check(json, "hasMore", Kind::Boolean);
    StrictJson::check(json, "defaults", Kind::Object);
    GatewaySessionsListResponse out;
    // A "sessions" that is absent or not a list gives an empty listing, and entries that are not
    // objects are skipped, but an object with a mistyped key still fails the whole answer through
    // GatewaySessionEntry::fromJson.
    if (const auto sessions = json.find("sessions"); sessions != json.end() && sessions->is_array())
        for (const Json& entry : *sessions)
            if (entry.is_object())
                out.sessions << GatewaySessionEntry::fromJson(entry);
    return out;
}

GatewayCreateSessionResponse GatewayCreateSessionResponse::fromJson(const Json& json) {
    StrictJson::check(json, "ok", Kind::Boolean);
    StrictJson::check(json, "sessionId", Kind::Text);
    // Only "ok" and "sessionId" are type-checked here, and the key comes back empty when it is
    // absent.
    return {StrictJson::text(json, "key").value_or(QString())};
}
