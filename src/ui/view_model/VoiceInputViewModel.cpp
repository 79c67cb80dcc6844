/*
 * Tracks the press-to-talk gesture as pressed and cancelling flags, with a timer redrawing the
 * bars at heights 10 to 20; calls made out of order are ignored.
 */
#include "ui/view_model/VoiceInputViewModel.h"

#include <QRandomGenerator>

// The bars start at 10, the lowest random height.
VoiceInputViewModel::VoiceInputViewModel(QObject* parent) : QObject(parent), _levels(barCount, 10) {
    _levelTimer.setInterval(100);
    connect(&_levelTimer, &QTimer::timeout, this, &VoiceInputViewModel::_randomizeLevels);
}

QString VoiceInputViewModel::label() const {
    if (!_pressed)
        return tr("按住说话");
    return _cancelling ? tr("松开手指，取消发送") : tr("松开发送，上滑取消");
}

void VoiceInputViewModel::press(qreal y) {
    if (_pressed)
        return;
    _pressed = true;
    _cancelling = false;
    _startY = y;
    emit changed();
    emit started();
    _levelTimer.start();
}

void VoiceInputViewModel::move(qreal y) {
    if (!_pressed)
        return;
    // Screen y grows downward, so this is the upward distance. Pressing at 300 and moving to 240
    // gives 60 > 50, which arms cancelling; exactly 50 does not.
    const bool cancelling = _startY - y > cancelDistance;
    if (cancelling == _cancelling)
        return;
    _cancelling = cancelling;
    emit changed();
}

void VoiceInputViewModel::release() {
    if (!_pressed)
        return;
    // Read before the reset so the right closing signal is chosen after changed.
    const bool cancelled = _cancelling;
    _pressed = false;
    _cancelling = false;
    _levelTimer.stop();
    emit changed();
    if (cancelled)
        emit this->cancelled();
    else
        emit stopped();
}

void VoiceInputViewModel::_randomizeLevels() {
    if (_cancelling)
        return;
    for (int& level : _levels)
        level = QRandomGenerator::global()->bounded(10, 21);
    emit levelsChanged();
}
