#pragma once

#include <QObject>
#include <QString>

// Plays audio files one at a time.
class AudioPlayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void stop() = 0;
    // 0 (silent) to 1 (full).
    virtual void setVolume(double volume) = 0;
    // Starts playing the file, replacing what played before. A file that cannot be played (no audio device,
    // an unreadable file) ends as if it had been played, so whoever waits for the end is not left waiting.
    virtual void play(const QString& file) = 0;

signals:
    // A playback reached its end, or failed.
    void completed();
};
