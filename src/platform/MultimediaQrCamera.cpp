/*
 * Feeds the default camera into a capture session and reads QR codes from its frames. When the
 * system has no video input, the camera stays null; start and stop then do nothing, and no sink is
 * connected. Frames arrive through whichever video sink is set, or through the recorder's own sink
 * when none is given. Detected is emitted only when a decode finds at least one code.
 */
#include "platform/MultimediaQrCamera.h"

#include "util/QrCodeReader.h"

#include <QMediaDevices>
#include <QVideoFrame>

namespace {
constexpr qint64 kDecodeIntervalMs = 250;
} // namespace

MultimediaQrCamera::MultimediaQrCamera(QObject* parent) : QrCamera(parent) {
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return;
    _camera = std::make_unique<QCamera>(device);
    _session.setCamera(_camera.get());
    setVideoSink(nullptr);
}

void MultimediaQrCamera::start() {
    if (_camera)
        _camera->start();
}

void MultimediaQrCamera::stop() {
    if (_camera)
        _camera->stop();
}

void MultimediaQrCamera::setVideoSink(QVideoSink* sink) {
    if (_sink)
        disconnect(_sink, nullptr, this, nullptr);
    _sink = sink ? sink : &_ownSink;
    if (!_camera)
        return;
    _session.setVideoSink(_sink);
    connect(_sink, &QVideoSink::videoFrameChanged, this, &MultimediaQrCamera::_onFrame);
}

void MultimediaQrCamera::_onFrame(const QVideoFrame& frame) {
    // The first frame is always decoded because the timer is not yet valid. Later frames are
    // skipped until 250 ms have passed since the last decode.
    if (_sinceDecode.isValid() && _sinceDecode.elapsed() < kDecodeIntervalMs)
        return;
    _sinceDecode.start();
    const QStringList texts = readQrCodes(frame.toImage());
    if (!texts.isEmpty())
        emit detected(texts);
}

std::unique_ptr<QrCamera> QrCamera::createDefault() {
    return std::make_unique<MultimediaQrCamera>();
}
