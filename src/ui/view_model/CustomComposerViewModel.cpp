#include "ui/view_model/CustomComposerViewModel.h"

#include "platform/SpeechRecognition.h"

#include <QRegularExpression>

CustomComposerViewModel::~CustomComposerViewModel() {
    if (_recognizer)
        _recognizer->stop();
}

void CustomComposerViewModel::setInputMode(InputMode mode) {
    if (mode == _inputMode)
        return;
    _inputMode = mode;
    emit inputModeChanged();
}

bool CustomComposerViewModel::voiceAvailable() const {
    return _recognizer && _recognizer->available();
}

QString CustomComposerViewModel::_quotePathIfNeeded(const QString& path) {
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
    if (!text.isEmpty() && !text.endsWith(QLatin1Char(' ')))
        text += QLatin1Char(' ');
    text += quoted.join(QLatin1Char(' ')) + QLatin1Char(' ');
    setInputMode(InputMode::Text);
    return text;
}

void CustomComposerViewModel::startRecording() {
    if (!_recognizer)
        return;
    // Taken back at every press: the voice screen registers its own callbacks while it is open.
    QPointer<CustomComposerViewModel> self(this);
    _recognizer->setCallbacks(
        [self](const QString& error) {
            if (self)
                emit self->recognitionFailed(error);
        },
        [self](const QString& text) {
            if (self)
                emit self->recognized(text);
        });
    _recognizer->start();
}

void CustomComposerViewModel::stopRecording() {
    if (_recognizer)
        _recognizer->stop();
}
