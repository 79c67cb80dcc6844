#pragma once

#include "platform/QrCamera.h"

#include <QCamera>
#include <QElapsedTimer>
#include <QMediaCaptureSession>
#include <QPointer>
#include <QVideoSink>
#include <memory>

// The system's default camera through Qt Multimedia. Frames are decoded a few times a second, not each one:
// decoding a full frame costs more than a frame's time.
class MultimediaQrCamera : public QrCamera {
    Q_OBJECT

public:
    explicit MultimediaQrCamera(QObject* parent = nullptr);

    bool available() const override { return _camera != nullptr; }
    void start() override;
    void stop() override;
    void setVideoSink(QVideoSink* sink) override;

private:
    void _onFrame(const QVideoFrame& frame);

    std::unique_ptr<QCamera> _camera;
    QMediaCaptureSession _session;
    // Decoding needs frames even while no screen shows them.
    QVideoSink _ownSink;
    QPointer<QVideoSink> _sink;
    QElapsedTimer _sinceDecode;
};
