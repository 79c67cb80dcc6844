#pragma once

#include <QObject>
#include <QString>

// Reads a text aloud (the online read-aloud voice stands behind this).
class SpeechSynthesis : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts speaking the text, already cleaned for speech, without waiting for it to end.
    virtual void speak(const QString& text) = 0;
};
