#pragma once

#include <QString>
#include <QStringList>

// A language model configured for a provider in OpenClaw's configuration.
struct OpenClawModel {
    QString provider;
    QString id;
    QString name;
    bool reasoning = false;
    QStringList input;

    bool operator==(const OpenClawModel&) const = default;

    QString displayName() const { return name.trimmed().isEmpty() ? id : name; }
    // The provider's Chinese name for the known vendors; others as they are.
    QString providerLabel() const;
    // "推理", "视觉" or both joined by " · "; "文本" when neither applies.
    QString capabilityLabel() const;
};

// A provider that a model can be added to, with the base addresses known for it.
struct OpenClawProvider {
    QString id;
    QStringList baseUrls;

    bool operator==(const OpenClawProvider&) const = default;
};
