/*
 * Wraps the app's one speech recognizer for a single composer: every call passes this as the
 * owner, and both recognizer signals are filtered on that owner, so only this composer's results
 * reach it. The _discarding flag is set by cancelRecording and cleared once the recognizer's
 * stopAsync ends, and it mutes phrases that arrive in between. Dropped URLs go through pathsOf and
 * then insertDroppedPaths, which quotes shell-special paths.
 */
#include "ui/view_model/CustomComposerViewModel.h"

#include "data/service/SpeechRecognizer.h"
#include "util/DetachedTask.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

namespace {
Q_LOGGING_CATEGORY(lcComposer, "CustomComposer")
}

CustomComposerViewModel::CustomComposerViewModel(SpeechRecognizer& recognizer, QObject* parent)
    : QObject(parent), _recognizer(recognizer) {
    connect(&_recognizer, &SpeechRecognizer::failed, this, [this](QObject* owner, const QString& error) {
        if (owner != this)
            return;
        // A missing microphone is told apart only by an exact match with the recognizer's own text
        // for it.
        if (error == SpeechRecognizer::noMicrophoneText())
            emit micDeviceUnavailable();
        else
            emit recognitionFailed(error);
    });
    connect(&_recognizer, &SpeechRecognizer::recognized, this, [this](QObject* owner, const QString& text) {
        if (owner == this && !_discarding)
            emit recognized(text);
    });
}

// Stops only a recording of its own: a voice screen may own the microphone now.
CustomComposerViewModel::~CustomComposerViewModel() {
    _recognizer.stop(this);
}

void CustomComposerViewModel::setInputMode(InputMode mode) {
    if (mode == _inputMode)
        return;
    _inputMode = mode;
    emit inputModeChanged();
}

QString CustomComposerViewModel::_quotePathIfNeeded(const QString& path) {
    // Any whitespace, quote, dollar, backtick, bracket or shell operator triggers quoting; for
    // example, /tmp/my file.txt becomes "/tmp/my file.txt", and an inner double quote is escaped
    // as \".
    static const QRegularExpression special(QStringLiteral("[\\s\"'$`&()\\[\\]{};|<>*?!]"));
    if (!path.contains(special))
        return path;
    return QLatin1Char('"') + QString(path).replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
           QLatin1Char('"');
}

QStringList CustomComposerViewModel::pathsOf(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls)
        paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    return paths;
}

QString CustomComposerViewModel::insertDroppedPaths(const QString& current, const QStringList& paths) {
    QStringList quoted;
    for (const QString& path : paths)
        if (!path.trimmed().isEmpty())
            quoted << _quotePathIfNeeded(path);
    if (quoted.isEmpty())
        return current;
    QString text = current;
    // A space is added only when the typed text lacks one, so "ls" and "ls " both give "ls /a "
    // after dropping /a.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char(' ')))
        text += QLatin1Char(' ');
    text += quoted.join(QLatin1Char(' ')) + QLatin1Char(' ');
    setInputMode(InputMode::Text);
    return text;
}

void CustomComposerViewModel::startRecording() {
    _recognizer.start(this);
}

void CustomComposerViewModel::stopRecording() {
    _recognizer.stop(this);
}

void CustomComposerViewModel::cancelRecording() {
    // Phrases still on their way from the recogniser belong to the cancelled press: dropped until the stop has
    // delivered the last of them.
    _discarding = true;
    // Both pointers are coroutine parameters so the frame holds them; if the composer is destroyed
    // before the stop finishes, the flag is left alone.
    auto stopDiscarding = [](QPointer<CustomComposerViewModel> self,
                             QPointer<SpeechRecognizer> recognizer) -> QCoro::Task<void> {
        co_await recognizer->stopAsync(self);
        if (self)
            self->_discarding = false;
    };
    runDetached(stopDiscarding(this, &_recognizer), lcComposer(), "cancelRecording");
}
