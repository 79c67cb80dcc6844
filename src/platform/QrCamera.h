#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

class QVideoSink;

// A camera that looks for QR codes: it shows its picture in a video sink and reports the texts of the codes
// it sees. Many desktops have none; then available() is false and starting does nothing.
class QrCamera : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~QrCamera() override = default;

    virtual bool available() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Where the live picture goes (the screen's video output); none keeps it off screen.
    virtual void setVideoSink(QVideoSink* sink) = 0;

    // The system's default camera, when there is one.
    static std::unique_ptr<QrCamera> createDefault();

signals:
    // The texts of the codes found in one picture, in the order found; never empty.
    void detected(const QStringList& texts);
};
