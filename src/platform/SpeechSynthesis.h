#pragma once

#include <QObject>
#include <QString>
#include <memory>

// Reads a text aloud. The online read-aloud voice stands behind this; until it is there, nothing is spoken.
class SpeechSynthesis : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts speaking the text, already cleaned for speech, without waiting for it to end.
    virtual void speak(const QString& text) = 0;

    static std::unique_ptr<SpeechSynthesis> createDefault();
};
