/*
 * Reports itself unavailable and ignores callbacks, start and stop, so no text ever comes back.
 */
#pragma once

#include "platform/SpeechRecognition.h"

// No recogniser: voice input is not offered.
class NoSpeechRecognition : public SpeechRecognition {
    Q_OBJECT

public:
    using SpeechRecognition::SpeechRecognition;

    bool available() const override { return false; }
    void setCallbacks(TextCallback, TextCallback) override {}
    void start() override {}
    void stop() override {}
};
