/*
 * Turns one entry of the skills report into a GatewaySkill by trying several key names for each
 * field and reading the "clawhub" block, then renders what the skill lacks as labels for the user.
 * The "missing" object is stored as raw JSON. hasMissingRequirements and missingLabels both walk
 * it and count only kinds whose value is a non-empty list.
 */
#include "data/model/GatewaySkill.h"

#include "util/LenientJson.h"
#include "util/StrictJson.h"
#include <QCoreApplication>

using namespace LenientJson;

namespace {
// "bins" and "anyBins" share one label, and any other kind is shown as its own key.
QString missingKindLabel(const QString& kind) {
    if (kind == QLatin1String("bins") || kind == QLatin1String("anyBins"))
        return QCoreApplication::translate("GatewaySkill", "缺少命令");
    if (kind == QLatin1String("env"))
        return QCoreApplication::translate("GatewaySkill", "缺少环境变量");
    if (kind == QLatin1String("config"))
        return QCoreApplication::translate("GatewaySkill", "缺少配置");
    if (kind == QLatin1String("os"))
        return QCoreApplication::translate("GatewaySkill", "平台不支持");
    return kind;
}

bool isNonEmptyList(const Json& value) {
    return value.is_array() && !value.empty();
}
} // namespace

template <> GatewaySkill fromJson<GatewaySkill>(const Json& json) {
    GatewaySkill skill;
    skill.eligible = StrictJson::boolean(json, "eligible");
    skill.blockedByAllowlist = StrictJson::boolean(json, "blockedByAllowlist").value_or(false);
    // Read only so that a non-boolean value throws; the flag itself is not stored.
    StrictJson::boolean(json, "blockedByAgentFilter");
    skill.platformIncompatible = StrictJson::boolean(json, "platformIncompatible").value_or(false);

    // The key is trimmed, while the name below takes this trimmed key only when neither "name" nor
    // "displayName" is present.
    if (const Json* key = firstPresent(json, {"skillKey", "key", "slug", "name"}))
        skill.skillKey = textForm(*key).trimmed();
    const Json* name = firstPresent(json, {"name", "displayName"});
    skill.name = name ? textForm(*name) : skill.skillKey;
    if (const Json* description = firstPresent(json, {"description"}))
        skill.description = textForm(*description);

    // A "disabled" that is not a boolean says nothing; "enabled" then decides.
    if (const Json& disabled = member(json, "disabled"); disabled.is_boolean())
        skill.disabled = disabled.get<bool>();
    else if (const Json& enabled = member(json, "enabled"); enabled.is_boolean())
        skill.disabled = !enabled.get<bool>();

    if (const Json& missing = member(json, "missing"); missing.is_object())
        skill.missing = missing;

    if (const Json& clawHub = member(json, "clawhub"); clawHub.is_object()) {
        skill.clawHubSlug = text(firstPresent(clawHub, {"slug"}));
        // Only a JSON true counts, so the string "true" or the number 1 leaves the skill not
        // valid.
        skill.clawHubValid = member(clawHub, "valid") == Json(true);
        skill.requestedReference = text(firstPresent(clawHub, {"requestedReference"}));
        skill.ownerHandle = text(firstPresent(clawHub, {"ownerHandle"}));
        skill.installedVersion = text(firstPresent(clawHub, {"installedVersion"}));
    }
    return skill;
}

bool GatewaySkill::hasMissingRequirements() const {
    // A kind whose value is not a list, or is an empty list, is not counted as missing anything.
    for (const Json& items : missing)
        if (isNonEmptyList(items))
            return true;
    return false;
}

// For {"bins":["git","gh"],"env":[]} this gives one label for "bins" with both items joined by the
// translated separator, and nothing for "env".
QStringList GatewaySkill::missingLabels() const {
    QStringList labels;
    for (auto it = missing.begin(); it != missing.end(); ++it) {
        if (!isNonEmptyList(it.value()))
            continue;
        QStringList items;
        for (const Json& item : it.value())
            items << textForm(item);
        labels << missingKindLabel(toQString(it.key())) + QStringLiteral(": ") +
                      items.join(QCoreApplication::translate("GatewaySkill", "、"));
    }
    return labels;
}
