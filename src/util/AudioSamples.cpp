/*
 * Turns raw 16-bit PCM bytes into float samples, and keeps samples in a ring buffer that grows by
 * laying its contents out again.
 */
#include "util/AudioSamples.h"

#include <algorithm>
#include <cstdint>

std::vector<float> convertBytesToFloat32(const QByteArray& bytes) {
    std::vector<float> samples(static_cast<std::size_t>(bytes.size() / 2));
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Bytes 0x00 0x80 give -32768 and so -1.0; bytes 0xFF 0x7F give 32767, just under 1.0.
        const auto value = static_cast<std::int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        samples[i] = static_cast<float>(value) / 32768.0f;
    }
    return samples;
}

SampleRingBuffer::SampleRingBuffer(std::size_t capacity) : _data(std::max<std::size_t>(capacity, 1)) {}

void SampleRingBuffer::push(const std::vector<float>& samples) {
    if (_size + samples.size() > _data.size()) {
        // Rare (a chunk larger than the room left): lay the samples out from the start in a larger buffer.
        const std::size_t kept = _size;
        std::vector<float> grown = take(kept);
        // The buffer at least doubles. With room for 4, 3 held and 3 pushed, the new buffer has
        // max(8, 6) = 8 slots, with the 3 old samples first.
        grown.resize(std::max(_data.size() * 2, kept + samples.size()));
        _data.swap(grown);
        _head = 0;
        _size = kept;
    }
    for (float sample : samples)
        _data[(_head + _size++) % _data.size()] = sample;
}

std::vector<float> SampleRingBuffer::take(std::size_t count) {
    count = std::min(count, _size);
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = _data[(_head + i) % _data.size()];
    // Asking for more than size() yields only size() samples.
    _head = (_head + count) % _data.size();
    _size -= count;
    return out;
}
