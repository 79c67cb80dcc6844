#pragma once

#include "platform/MicrophoneRecorder.h"

#include <QSet>
#include <optional>
#include <stdexcept>

// A microphone whose answers a test sets (permission, devices, encoders, a failing start) and which records
// nothing by itself: the test pushes chunks and state changes. It counts what it was asked to do. By default
// a start reports Recording, as a working microphone does; selfStopping makes it stop again at once.
class FakeMicrophoneRecorder : public MicrophoneRecorder {
    Q_OBJECT

public:
    using MicrophoneRecorder::MicrophoneRecorder;

    bool permission = true;
    QStringList devices{QStringLiteral("Fake microphone")};
    std::optional<QString> listingError;
    QSet<AudioEncoder> encoders{AudioEncoder::Pcm16bits};
    std::optional<QString> startError;
    bool reportsRecordingOnStart = true;
    bool selfStopping = false;

    int starts = 0, stops = 0, pauses = 0, resumes = 0;
    std::optional<RecordConfig> lastConfig;

    bool hasPermission() override { return permission; }
    QStringList listInputDevices() override {
        if (listingError)
            throw std::runtime_error(listingError->toStdString());
        return devices;
    }
    bool isEncoderSupported(AudioEncoder encoder) override { return encoders.contains(encoder); }
    void startStream(const RecordConfig& config) override {
        ++starts;
        lastConfig = config;
        if (startError)
            throw std::runtime_error(startError->toStdString());
        if (reportsRecordingOnStart)
            setState(RecorderState::Recording);
        if (selfStopping)
            setState(RecorderState::Stopped);
    }
    void stop() override {
        ++stops;
        if (_state != RecorderState::Stopped)
            setState(RecorderState::Stopped);
    }
    void pause() override {
        ++pauses;
        setState(RecorderState::Paused);
    }
    void resume() override {
        ++resumes;
        setState(RecorderState::Recording);
    }
    bool isRecording() const override { return _state == RecorderState::Recording; }
    bool isPaused() const override { return _state == RecorderState::Paused; }

    void setState(RecorderState state) {
        _state = state;
        emit stateChanged(state);
        if (state == RecorderState::Stopped)
            emit streamEnded();
    }
    void push(const QByteArray& pcm) { emit chunkReceived(pcm); }

    // count samples of one 16-bit value, as the microphone would send them.
    static QByteArray samples(qint16 value, int count) {
        QByteArray bytes;
        bytes.reserve(count * 2);
        for (int i = 0; i < count; ++i) {
            bytes.append(char(value & 0xFF));
            bytes.append(char((value >> 8) & 0xFF));
        }
        return bytes;
    }

private:
    RecorderState _state = RecorderState::Stopped;
};
