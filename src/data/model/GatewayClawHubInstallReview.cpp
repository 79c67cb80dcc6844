/*
 * Builds the install review from a "skills.detail" answer, using the search hit's fields where the
 * answer lacks them. Missing or non-object sub-objects become an empty object, so every lookup in
 * them simply yields none. Stats and moderation may each sit in two places, checked in opposite
 * orders. Only a missing version or an unparseable reference makes the whole review fail.
 */
#include "data/model/GatewayClawHubInstallReview.h"

#include "data/model/ClawHubReference.h"
#include "util/LenientJson.h"
#include <QCoreApplication>

using namespace LenientJson;

namespace {
// Arrays, strings and null under the key are treated as absent.
const Json* objectAt(const Json& object, const char* key) {
    const Json& value = member(object, key);
    return value.is_object() ? &value : nullptr;
}

// The empty object is static so the returned reference outlives the call.
const Json& orEmpty(const Json* object) {
    static const Json empty = Json::object();
    return object ? *object : empty;
}

std::optional<QString> firstOf(const std::optional<QString>& first, const std::optional<QString>& second) {
    return first ? first : second;
}

// Milliseconds since the epoch as UTC; none unless a positive count.
std::optional<QDateTime> utcTime(const Json* value) {
    const std::optional<qint64> millis = wholeNumber(value);
    if (!millis || *millis <= 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*millis, Qt::UTC);
}

// A name that differs from the handle only in case is shown alone. Name "Owner A" with handle
// "ownera" gives "Owner A (@ownera)"; neither gives the translated unknown-publisher text.
QString publisherOf(const std::optional<QString>& name, const std::optional<QString>& handle) {
    if (name && handle && name->compare(*handle, Qt::CaseInsensitive) != 0)
        return *name + QStringLiteral(" (@") + *handle + QLatin1Char(')');
    if (name)
        return *name;
    if (handle)
        return QLatin1Char('@') + *handle;
    return QCoreApplication::translate("GatewayClawHubInstallReview", "未知发布者");
}
} // namespace

std::optional<GatewayClawHubInstallReview>
GatewayClawHubInstallReview::fromDetailResponse(const Json& detail,
                                                const GatewayClawHubSkillSummary& summary) {
    const Json& skill = orEmpty(objectAt(detail, "skill"));
    const Json& latest = orEmpty(objectAt(detail, "latestVersion"));
    const Json& owner = orEmpty(objectAt(detail, "owner"));
    // Stats are taken from the skill first, then from the top level.
    const Json* stats = objectAt(skill, "stats");
    if (!stats)
        stats = objectAt(detail, "stats");
    // Moderation is the reverse: the top level first, then the skill.
    const Json* moderation = objectAt(detail, "moderation");
    if (!moderation)
        moderation = objectAt(skill, "moderation");

    // The detail's latest version wins over the version the search hit carried.
    const std::optional<QString> version = firstOf(text(firstPresent(latest, {"version"})), summary.version);
    if (!version)
        return std::nullopt;
    const std::optional<QString> ownerName = text(firstPresent(owner, {"displayName"}));
    const std::optional<QString> ownerHandle = text(firstPresent(owner, {"handle"}));
    // Without a handle the empty string leaves any owner already in the slug. A blank slug here
    // and in the hit fails to parse, so the review is none.
    const std::optional<QString> reference = canonicalClawHubReference(
        ownerHandle.value_or(QString()), text(firstPresent(skill, {"slug"})).value_or(summary.slug));
    if (!reference)
        return std::nullopt;

    // A missing, non-numeric or non-positive updatedAt falls back to the latest version's
    // createdAt.
    std::optional<QDateTime> updatedAt = utcTime(firstPresent(skill, {"updatedAt"}));
    if (!updatedAt)
        updatedAt = utcTime(firstPresent(latest, {"createdAt"}));
    // displayName falls back to the hit's name. downloads is none when neither place has stats,
    // and security is none without a moderation object.
    return GatewayClawHubInstallReview{
        .reference = *reference,
        .displayName = text(firstPresent(skill, {"displayName"})).value_or(summary.displayName),
        .summary = firstOf(text(firstPresent(skill, {"summary"})), summary.summary),
        .version = *version,
        .publisher = publisherOf(ownerName, ownerHandle),
        .downloads = wholeNumber(firstPresent(orEmpty(stats), {"downloads"})),
        .security = ClawHubSecurityAudit::fromJson(moderation),
        .updatedAt = updatedAt};
}
