/*
 * Plays local audio files through a QMediaPlayer wired to its own QAudioOutput. Completed is
 * emitted when the media ends and also when playback fails, so a caller waiting for it is released
 * either way.
 */
#include "platform/MediaAudioPlayer.h"

#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcAudio, "MediaAudioPlayer")

MediaAudioPlayer::MediaAudioPlayer(QObject* parent) : AudioPlayer(parent) {
    _player.setAudioOutput(&_output);
    connect(&_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            emit completed();
    });
    // Without an audio device the pipeline fails here: the reply is not heard, and nothing more happens.
    connect(&_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        qCDebug(lcAudio) << "playback failed:" << text;
        emit completed();
    });
}

void MediaAudioPlayer::stop() {
    _player.stop();
}

void MediaAudioPlayer::setVolume(double volume) {
    // QAudioOutput takes a linear volume from 0 to 1 as a float.
    _output.setVolume(float(volume));
}

void MediaAudioPlayer::play(const QString& file) {
    _player.setSource(QUrl::fromLocalFile(file));
    _player.play();
}
