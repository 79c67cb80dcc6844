#pragma once

#include <QByteArray>
#include <cstddef>
#include <vector>

// Little-endian signed 16-bit samples as floats in [-1, 1): each pair of bytes divided by 32768; an odd last
// byte is ignored.
std::vector<float> convertBytesToFloat32(const QByteArray& bytes);

// A first-in first-out buffer of samples, preallocated for its capacity and growing past it only when it
// must.
class SampleRingBuffer {
public:
    explicit SampleRingBuffer(std::size_t capacity);

    std::size_t size() const { return _size; }
    void push(const std::vector<float>& samples);
    // Removes and returns the first count samples (at most size()).
    std::vector<float> take(std::size_t count);

private:
    std::vector<float> _data;
    std::size_t _head = 0;
    std::size_t _size = 0;
};
