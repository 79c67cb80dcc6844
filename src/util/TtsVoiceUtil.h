#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// A voice for the settings screen: "name" (the short name), "locale", "gender", "identifier",
// "friendly_name", "status".
using VoiceMap = QMap<QString, QString>;

// Shapes voice lists for the settings screen.
namespace TtsVoiceUtil {
// Trimmed, "_" as "-", lower case.
QString normalizeLocale(const QString& locale);
// Equal, or of the same language (the part before the first "-"): zh-CN matches zh-TW and zh. Never for an
// empty locale.
bool localeMatches(const QString& a, const QString& b);
// "name (locale)", or whichever of the two there is.
QString labelOf(const VoiceMap& voice);
// Tells voices apart: the identifier, else "name@locale".
QString keyOf(const VoiceMap& voice);
// The voices of the language (all when none speaks it), the selected one added when missing, sorted by locale
// then name, one per key.
QList<VoiceMap> visibleVoices(const QString& language, const std::optional<VoiceMap>& selected,
                              const QList<VoiceMap>& voices);
} // namespace TtsVoiceUtil
