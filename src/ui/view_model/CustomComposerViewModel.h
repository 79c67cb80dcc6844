#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class SpeechRecognition;

Q_MOC_INCLUDE("platform/SpeechRecognition.h")

// The state of one composer: text or voice input, the paths of files dropped onto it, and press-to-talk.
class CustomComposerViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(InputMode inputMode READ inputMode WRITE setInputMode NOTIFY inputModeChanged)
    Q_PROPERTY(SpeechRecognition* recognizer MEMBER _recognizer NOTIFY recognizerChanged)
    // Voice input is offered only while a recogniser is there.
    Q_PROPERTY(bool voiceAvailable READ voiceAvailable NOTIFY recognizerChanged)

public:
    enum class InputMode { Text, Voice };
    Q_ENUM(InputMode)

    using QObject::QObject;
    ~CustomComposerViewModel() override;

    InputMode inputMode() const { return _inputMode; }
    void setInputMode(InputMode mode);
    bool voiceAvailable() const;

    // The text after dropping files on it: the paths, quoted where a shell would split or expand them, joined
    // by spaces, set apart from what was typed by one space and followed by one. Unchanged when no path is
    // left after dropping blank ones. A drop in voice mode switches to text.
    Q_INVOKABLE QString insertDroppedPaths(const QString& current, const QStringList& paths);
    static QString _quotePathIfNeeded(const QString& path);
    // The dropped URLs as paths of this system (local files), or as they are.
    Q_INVOKABLE static QStringList pathsOf(const QList<QUrl>& urls);

    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void stopRecording();

signals:
    void inputModeChanged();
    void recognizerChanged();
    // A phrase the recogniser heard, to be sent as it is.
    void recognized(const QString& text);
    void recognitionFailed(const QString& text);

private:
    InputMode _inputMode = InputMode::Text;
    QPointer<SpeechRecognition> _recognizer;
};
