#include "ui/view_model/CustomComposerViewModel.h"

#include "data/service/ASRUtil.h"

#include "util/DetachedTask.h"

#include <QLoggingCategory>
#include <QRegularExpression>

namespace {
Q_LOGGING_CATEGORY(lcComposer, "CustomComposer")
}

const QString CustomComposerViewModel::noDeviceError = QStringLiteral("未检测到可用麦克风输入设备");

CustomComposerViewModel::~CustomComposerViewModel() {
    if (_asr)
        _asr->stop();
}

void CustomComposerViewModel::setAsr(ASRUtil* asr) {
    if (asr == _asr)
        return;
    _asr = asr;
    _initTalk();
    emit asrChanged();
}

void CustomComposerViewModel::setInputMode(InputMode mode) {
    if (mode == _inputMode)
        return;
    _inputMode = mode;
    emit inputModeChanged();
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

void CustomComposerViewModel::_initTalk() {
    if (!_asr)
        return;
    QPointer<CustomComposerViewModel> self(this);
    _asr->setCallbacks(
        [self](const QString& error) {
            if (!self)
                return;
            if (error == noDeviceError)
                emit self->micDeviceUnavailable();
            else
                emit self->recognitionFailed(error);
        },
        [self](const QString& text) {
            if (self && !self->_discarding)
                emit self->recognized(text);
        });
}

void CustomComposerViewModel::startRecording() {
    if (!_asr)
        return;
    // Taken back at every press: the voice screen registers its own callbacks while it is open.
    _initTalk();
    _asr->start();
}

void CustomComposerViewModel::stopRecording() {
    if (_asr)
        _asr->stop();
}

void CustomComposerViewModel::cancelRecording() {
    if (!_asr)
        return;
    // Phrases still on their way from the recogniser belong to the cancelled press: dropped until the stop has
    // delivered the last of them.
    _discarding = true;
    auto stopDiscarding = [](QPointer<CustomComposerViewModel> self, QPointer<ASRUtil> asr) -> QCoro::Task<void> {
        co_await asr->stopAsync();
        if (self)
            self->_discarding = false;
    };
    runDetached(stopDiscarding(this, _asr), lcComposer(), "cancelRecording");
}
