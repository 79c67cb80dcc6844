/*
 * Records the default audio input as 16-bit integer PCM from a QAudioSource. startStream replaces
 * any earlier source, maps its states to RecorderState through _report, and emits each chunk it
 * can read. stop, pause and resume act on the current source. _report passes on only real changes
 * and adds streamEnded when the state becomes Stopped.
 */
#include "platform/QtMicrophoneRecorder.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <stdexcept>

namespace {
QAudioFormat formatOf(int sampleRate, int channels) {
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}
} // namespace

QtMicrophoneRecorder::QtMicrophoneRecorder(QObject* parent) : MicrophoneRecorder(parent) {}

QtMicrophoneRecorder::~QtMicrophoneRecorder() {
    // Cuts the source's signals to this recorder before the source is destroyed. Otherwise a state
    // change emitted during that destruction would reach a recorder that is being torn down.
    if (_source)
        _source->disconnect(this);
}

QStringList QtMicrophoneRecorder::listInputDevices() {
    QStringList names;
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        names << device.description();
    return names;
}

bool QtMicrophoneRecorder::isEncoderSupported(AudioEncoder encoder) {
    if (encoder != AudioEncoder::Pcm16bits)
        return false;
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    // Support is checked at 16 kHz mono, the RecordConfig defaults, whatever rate a later
    // recording asks for.
    return !device.isNull() && device.isFormatSupported(formatOf(16000, 1));
}

void QtMicrophoneRecorder::startStream(const RecordConfig& config) {
    if (config.encoder != AudioEncoder::Pcm16bits)
        throw std::invalid_argument("only 16-bit PCM can be recorded");
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        throw std::runtime_error("no default audio input");
    if (_source)
        _source->disconnect(this);
    _source = std::make_unique<QAudioSource>(device, formatOf(config.sampleRate, config.numChannels));
    connect(_source.get(), &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        switch (state) {
        case QAudio::ActiveState:
        // Idle means the source runs but has no data at the moment, which still counts as
        // recording.
        case QAudio::IdleState:
            _report(RecorderState::Recording);
            break;
        case QAudio::SuspendedState:
            _report(RecorderState::Paused);
            break;
        case QAudio::StoppedState:
            _report(RecorderState::Stopped);
            break;
        }
    });
    _stream = _source->start();
    if (!_stream || _source->error() != QAudio::NoError)
        throw std::runtime_error(QStringLiteral("cannot open %1").arg(device.description()).toStdString());
    connect(_stream, &QIODevice::readyRead, this, [this] {
        const QByteArray pcm = _stream->readAll();
        if (!pcm.isEmpty())
            emit chunkReceived(pcm);
    });
    // Some backends report nothing until the first buffer is full.
    _report(RecorderState::Recording);
}

void QtMicrophoneRecorder::stop() {
    // Skipped once Stopped is reported, so a second stop does not touch the source.
    if (_source && _state != RecorderState::Stopped)
        _source->stop();
}

void QtMicrophoneRecorder::pause() {
    if (_source)
        _source->suspend();
}

void QtMicrophoneRecorder::resume() {
    if (_source)
        _source->resume();
}

void QtMicrophoneRecorder::_report(RecorderState state) {
    // _state starts empty, so the first report always goes out.
    if (_state == state)
        return;
    _state = state;
    emit stateChanged(state);
    if (state == RecorderState::Stopped)
        emit streamEnded();
}
