#pragma once

#include "platform/SpeechSynthesis.h"

// Speaks nothing: the stand-in while no voice is available.
class SilentSpeechSynthesis : public SpeechSynthesis {
    Q_OBJECT

public:
    using SpeechSynthesis::SpeechSynthesis;

    void speak(const QString&) override {}
};
