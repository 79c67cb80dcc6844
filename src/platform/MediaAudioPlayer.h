#pragma once

#include "platform/AudioPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>

// Plays through Qt Multimedia on the system's default audio output.
class MediaAudioPlayer : public AudioPlayer {
    Q_OBJECT

public:
    explicit MediaAudioPlayer(QObject* parent = nullptr);

    void stop() override;
    void setVolume(double volume) override;
    void play(const QString& file) override;

private:
    QMediaPlayer _player;
    QAudioOutput _output;
};
