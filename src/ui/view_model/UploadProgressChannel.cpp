/*
 * Holds a message's upload progress and a one-way closed flag: report clamps and emits every
 * value, even an unchanged one, and close fires closedChanged at most once.
 */
#include "ui/view_model/UploadProgressChannel.h"

#include <QtGlobal>

UploadProgressChannel::UploadProgressChannel(const QString& messageId, QObject* parent)
    : QObject(parent), _messageId(messageId) {}

void UploadProgressChannel::report(double progress) {
    if (_closed)
        return;
    _progress = qBound(0.0, progress, 1.0);
    emit progressChanged(_progress);
}

void UploadProgressChannel::close() {
    if (_closed)
        return;
    _closed = true;
    emit closedChanged();
}
