#include "data/model/OpenClawModel.h"

#include <QHash>
#include <QCoreApplication>

QString OpenClawModel::providerLabel() const {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("deepseek"), QCoreApplication::translate("OpenClawModel", "深度求索")},
        {QStringLiteral("openai"), QStringLiteral("OpenAI")},
        {QStringLiteral("qwen"), QCoreApplication::translate("OpenClawModel", "通义千问")},
        {QStringLiteral("moonshot"), QCoreApplication::translate("OpenClawModel", "月之暗面")},
    };
    return labels.value(provider.toLower(), provider);
}

QString OpenClawModel::capabilityLabel() const {
    QStringList parts;
    if (reasoning)
        parts << QCoreApplication::translate("OpenClawModel", "推理");
    if (input.contains(QStringLiteral("image")))
        parts << QCoreApplication::translate("OpenClawModel", "视觉");
    return parts.isEmpty() ? QCoreApplication::translate("OpenClawModel", "文本") : parts.join(QStringLiteral(" · "));
}
