#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

class SpeechRecognizer;

// The state of one composer: text or voice input, the paths of files dropped onto it, and press-to-talk over
// the app's recogniser, which the voice screens follow too: this composer heeds only what it hears while it
// owns the microphone.
class CustomComposerViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(InputMode inputMode READ inputMode WRITE setInputMode NOTIFY inputModeChanged)

public:
    enum class InputMode { Text, Voice };
    Q_ENUM(InputMode)


    explicit CustomComposerViewModel(SpeechRecognizer& recognizer, QObject* parent = nullptr);
    ~CustomComposerViewModel() override;

    InputMode inputMode() const { return _inputMode; }
    void setInputMode(InputMode mode);

    // The text after dropping files on it: the paths, quoted where a shell would split or expand them, joined
    // by spaces, set apart from what was typed by one space and followed by one. Unchanged when no path is
    // left after dropping blank ones. A drop in voice mode switches to text.
    Q_INVOKABLE QString insertDroppedPaths(const QString& current, const QStringList& paths);
    static QString _quotePathIfNeeded(const QString& path);
    // The dropped URLs as paths of this system (local files), or as they are.
    Q_INVOKABLE static QStringList pathsOf(const QList<QUrl>& urls);

    // Press-to-talk: a press takes the microphone (over from a voice screen that listens) and starts
    // recording; a release stops it and the last phrase is sent; a cancelled press stops it and drops what
    // the recogniser has not delivered yet.
    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void stopRecording();
    Q_INVOKABLE void cancelRecording();

signals:
    void inputModeChanged();
    // A phrase the recogniser heard, to be sent as it is.
    void recognized(const QString& text);
    // The microphone gave no audio: the microphone dialog explains what to check.
    void micDeviceUnavailable();
    void recognitionFailed(const QString& text);

private:
    InputMode _inputMode = InputMode::Text;
    SpeechRecognizer& _recognizer;
    bool _discarding = false;
};
