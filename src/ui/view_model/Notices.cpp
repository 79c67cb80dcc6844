/*
 * Holds three independent overlays, each with its own flag, text and change signal. A notice is
 * replaced by each show call and hidden by the single-shot _life timer or by dismiss. A toast is
 * hidden by the single-shot _toastLife timer. The progress indicator has no timer and stays until
 * hideProgress.
 */
#include "ui/view_model/Notices.h"

Notices::Notices(QObject* parent) : QObject(parent) {
    _life.setSingleShot(true);
    _life.setInterval(kDefaultLifeMs);
    connect(&_life, &QTimer::timeout, this, &Notices::_expire);

    _toastLife.setSingleShot(true);
    // The toast's timer only clears the flag; the toast text is kept until the next showToast
    // overwrites it.
    connect(&_toastLife, &QTimer::timeout, this, [this] {
        _toastShown = false;
        emit toastChanged();
    });
}

void Notices::setLifeMs(int ms) {
    // An equal interval emits nothing, so a binding that writes the value back does not loop.
    if (ms == _life.interval())
        return;
    _life.setInterval(ms);
    emit lifeMsChanged();
}

void Notices::setToastLifeMs(int ms) {
    if (ms == _toastLifeMs)
        return;
    _toastLifeMs = ms;
    emit toastLifeMsChanged();
}

void Notices::_show(Kind kind, const QString& text) {
    _shown = true;
    _kind = kind;
    _text = text;
    ++_serial;
    // start restarts a running timer: a second notice arriving 2.5 s into a 3 s life stays a full
    // 3 s more.
    _life.start();
    emit noticeChanged();
}

void Notices::_expire() {
    _shown = false;
    emit noticeChanged();
}

void Notices::dismiss(int serial) {
    // A stale serial is ignored, so only the notice currently shown can be closed.
    if (!_shown || serial != _serial)
        return;
    _life.stop();
    _expire();
}

void Notices::showToast(const QString& text, int lifeMs) {
    _toastShown = true;
    _toastText = text;
    // Zero or a negative lifeMs falls back to _toastLifeMs.
    _toastLife.start(lifeMs > 0 ? lifeMs : _toastLifeMs);
    emit toastChanged();
}

void Notices::showProgress(const QString& text) {
    _progressShown = true;
    _progressText = text;
    emit progressChanged();
}

void Notices::hideProgress() {
    if (!_progressShown)
        return;
    _progressShown = false;
    emit progressChanged();
}
