/*
 * Normalises locale strings and builds the voice list for the settings screen. visibleVoices
 * filters by language through localeMatches, which compares normalizeLocale forms. It then appends
 * the selected voice when its keyOf key is absent, sorts by raw locale and name, and keeps the
 * first voice of each key.
 */
#include "util/TtsVoiceUtil.h"

#include <QSet>
#include <algorithm>

namespace TtsVoiceUtil {

QString normalizeLocale(const QString& locale) {
    // For example, " en_US " becomes "en-us"; replace works on the trimmed temporary, so the
    // caller's string is untouched.
    return locale.trimmed().replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
}

bool localeMatches(const QString& a, const QString& b) {
    const QString left = normalizeLocale(a);
    const QString right = normalizeLocale(b);
    // Without this check two empty locales would compare equal; "zh_CN" against "ZH-tw" gives
    // "zh-cn" and "zh-tw", whose first sections "zh" match.
    if (left.isEmpty() || right.isEmpty())
        return false;
    return left == right || left.section(QLatin1Char('-'), 0, 0) == right.section(QLatin1Char('-'), 0, 0);
}

QString labelOf(const VoiceMap& voice) {
    const QString name = voice.value(QStringLiteral("name"));
    const QString locale = voice.value(QStringLiteral("locale"));
    if (name.isEmpty())
        return locale;
    if (locale.isEmpty())
        return name;
    return QStringLiteral("%1 (%2)").arg(name, locale);
}

QString keyOf(const VoiceMap& voice) {
    const QString identifier = voice.value(QStringLiteral("identifier"));
    if (!identifier.isEmpty())
        return identifier;
    // With neither name nor locale the key is "@", so all such voices share one key and only the
    // first survives deduplication.
    return voice.value(QStringLiteral("name")) + QLatin1Char('@') + voice.value(QStringLiteral("locale"));
}

QList<VoiceMap> visibleVoices(const QString& language, const std::optional<VoiceMap>& selected,
                              const QList<VoiceMap>& voices) {
    QList<VoiceMap> shown;
    for (const VoiceMap& v : voices)
        if (localeMatches(v.value(QStringLiteral("locale")), language))
            shown << v;
    // An empty language never matches, so it also falls back to the whole list.
    if (shown.isEmpty())
        shown = voices;
    if (selected) {
        const QString key = keyOf(*selected);
        // Compared by key, so a selected voice already listed is not added a second time.
        if (std::none_of(shown.begin(), shown.end(), [&](const VoiceMap& v) { return keyOf(v) == key; }))
            shown << *selected;
    }
    // Compares raw locale strings, so case and "_" versus "-" differ here. The stable sort keeps
    // input order among equal locale and name.
    std::stable_sort(shown.begin(), shown.end(), [](const VoiceMap& a, const VoiceMap& b) {
        const QString la = a.value(QStringLiteral("locale")), lb = b.value(QStringLiteral("locale"));
        return la != lb ? la < lb : a.value(QStringLiteral("name")) < b.value(QStringLiteral("name"));
    });
    QSet<QString> seen;
    QList<VoiceMap> unique;
    // Also drops duplicates within the input itself; after the sort, the first of each key wins.
    for (const VoiceMap& v : shown)
        if (!seen.contains(keyOf(v))) {
            seen.insert(keyOf(v));
            unique << v;
        }
    return unique;
}

} // namespace TtsVoiceUtil
