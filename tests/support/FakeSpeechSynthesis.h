#pragma once

#include "platform/SpeechSynthesis.h"

#include <QStringList>

// Speaks nothing and keeps what it was asked to speak, in order.
class FakeSpeechSynthesis : public SpeechSynthesis {
    Q_OBJECT

public:
    using SpeechSynthesis::SpeechSynthesis;

    void speak(const QString& text) override { spoken << text; }

    QStringList spoken;
};
