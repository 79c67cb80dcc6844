#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// Offline speech recognition from the microphone. Whoever starts a recording first takes the callbacks, so
// the recognised phrases go to the input that is listening now. Until a recogniser is installed, none is
// available.
class SpeechRecognition : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ available CONSTANT)

public:
    using TextCallback = std::function<void(const QString&)>;
    using QObject::QObject;

    virtual bool available() const = 0;
    virtual void setCallbacks(TextCallback onError, TextCallback onResult) = 0;
    virtual void start() = 0;
    // Ends the recording; the speech since the last phrase is delivered.
    virtual void stop() = 0;

    static std::unique_ptr<SpeechRecognition> createDefault();
};
