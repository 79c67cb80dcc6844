/*
 * The default speech recognition is the one that recognises nothing.
 */
#include "platform/NoSpeechRecognition.h"

std::unique_ptr<SpeechRecognition> SpeechRecognition::createDefault() {
    return std::make_unique<NoSpeechRecognition>();
}
