#pragma once

#include "platform/AudioPlayer.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

// Plays nothing and keeps what it was asked: the files, their bytes when play came, the volume, the stops. A
// test ends a playback with finish().
class FakeAudioPlayer : public AudioPlayer {
public:
    QStringList played;
    QList<QByteArray> playedBytes;
    double volume = -1;
    int stops = 0;

    void stop() override { ++stops; }
    void setVolume(double v) override { volume = v; }
    void play(const QString& file) override {
        played << file;
        QFile f(file);
        playedBytes << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    void finish() { emit completed(); }
};
