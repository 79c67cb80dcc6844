/*
 * Maps a ClawHub moderation object to a verdict. Explicit flags take precedence over the verdict
 * word, and that word is sorted through fixed word lists.
 */
#include "data/model/ClawHubSecurityAudit.h"

#include "util/LenientJson.h"

using namespace LenientJson;

namespace {
ClawHubSecurityVerdict securityVerdictOf(const QString& word) {
    static const QStringList clean{"clean", "pass", "passed", "ok", "safe", "approved"};
    static const QStringList suspicious{"suspicious", "review", "flagged", "warn", "warning"};
    static const QStringList blocked{"malware", "malicious", "unsafe", "blocked", "rejected"};
    // Words match after trimming and lower-casing, so " Passed " counts as clean; a word in no
    // list gives unknown.
    const QString normal = word.trimmed().toLower();
    if (clean.contains(normal))
        return ClawHubSecurityVerdict::clean;
    if (suspicious.contains(normal))
        return ClawHubSecurityVerdict::suspicious;
    if (blocked.contains(normal))
        return ClawHubSecurityVerdict::blocked;
    return ClawHubSecurityVerdict::unknown;
}
} // namespace

std::optional<ClawHubSecurityAudit> ClawHubSecurityAudit::fromJson(const Json* moderation) {
    if (!moderation || !moderation->is_object())
        return std::nullopt;
    // The verdict text is read first so it is kept in the result even when a flag decides the
    // verdict.
    const std::optional<QString> verdictText = text(firstPresent(*moderation, {"verdict"}));
    // Only a JSON true counts, not the string "true" or 1. Blocked is checked before suspicious,
    // so an object carrying both flags is blocked.
    if (member(*moderation, "isMalwareBlocked") == Json(true))
        return ClawHubSecurityAudit{ClawHubSecurityVerdict::blocked, verdictText};
    if (member(*moderation, "isSuspicious") == Json(true))
        return ClawHubSecurityAudit{ClawHubSecurityVerdict::suspicious, verdictText};
    if (verdictText)
        return ClawHubSecurityAudit{securityVerdictOf(*verdictText), verdictText};
    return std::nullopt;
}
