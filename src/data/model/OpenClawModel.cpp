#include "data/model/OpenClawModel.h"

#include <QHash>

QString OpenClawModel::providerLabel() const {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("deepseek"), QStringLiteral("深度求索")},
        {QStringLiteral("openai"), QStringLiteral("OpenAI")},
        {QStringLiteral("qwen"), QStringLiteral("通义千问")},
        {QStringLiteral("moonshot"), QStringLiteral("月之暗面")},
    };
    return labels.value(provider.toLower(), provider);
}

QString OpenClawModel::capabilityLabel() const {
    QStringList parts;
    if (reasoning)
        parts << QStringLiteral("推理");
    if (input.contains(QStringLiteral("image")))
        parts << QStringLiteral("视觉");
    return parts.isEmpty() ? QStringLiteral("文本") : parts.join(QStringLiteral(" · "));
}
