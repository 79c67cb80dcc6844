/*
 * Makes the silent synthesiser the program's default speech synthesis.
 */
#include "platform/SilentSpeechSynthesis.h"

std::unique_ptr<SpeechSynthesis> SpeechSynthesis::createDefault() {
    return std::make_unique<SilentSpeechSynthesis>();
}
