/*
 * Renders a configured model's provider and capabilities as short labels for display.
 */
#include "data/model/OpenClawModel.h"

#include <QHash>
#include <QCoreApplication>

QString OpenClawModel::providerLabel() const {
    // Translated on each call: the language can change while the app runs.
    static const QHash<QString, const char*> labels = {
        {QStringLiteral("deepseek"), QT_TRANSLATE_NOOP("OpenClawModel", "深度求索")},
        {QStringLiteral("openai"), "OpenAI"},
        {QStringLiteral("qwen"), QT_TRANSLATE_NOOP("OpenClawModel", "通义千问")},
        {QStringLiteral("moonshot"), QT_TRANSLATE_NOOP("OpenClawModel", "月之暗面")},
    };
    // Looks up the lowercased id, so "DeepSeek" matches, while an unknown provider comes back
    // unchanged, case included.
    const char* label = labels.value(provider.toLower());
    return label ? QCoreApplication::translate("OpenClawModel", label) : provider;
}

QString OpenClawModel::capabilityLabel() const {
    QStringList parts;
    if (reasoning)
        parts << QCoreApplication::translate("OpenClawModel", "推理");
    // The match is exact and case-sensitive, so "Image" does not count as vision.
    if (input.contains(QStringLiteral("image")))
        parts << QCoreApplication::translate("OpenClawModel", "视觉");
    return parts.isEmpty() ? QCoreApplication::translate("OpenClawModel", "文本") : parts.join(QStringLiteral(" · "));
}
