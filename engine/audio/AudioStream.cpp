/*
 * Guards a fixed-size ring of floats with one mutex, taken by each method. _head and _count
 * describe the filled part: Write appends behind it, Read takes from its front, and Clear empties
 * it without resetting the _read total.
 */
#include "engine/audio/AudioStream.h"

#include <algorithm>

namespace engine {

// At least one slot, because Read takes a modulo by the ring's size even when nothing is buffered.
AudioStream::AudioStream(std::size_t capacitySamples) : _ring(std::max<std::size_t>(capacitySamples, 1)) {}

std::size_t AudioStream::Write(std::span<const float> samples) {
    std::lock_guard lock(_mutex);
    const std::size_t taken = std::min(samples.size(), _ring.size() - _count);
    for (std::size_t i = 0; i < taken; ++i) {
        // In a ring of 8 with _head 6 and _count 3, the first new sample lands at 9 % 8 = 1.
        _ring[(_head + _count + i) % _ring.size()] = samples[i];
    }
    _count += taken;
    return taken;
}

std::size_t AudioStream::Read(std::span<float> out) {
    std::lock_guard lock(_mutex);
    const std::size_t real = std::min(out.size(), _count);
    for (std::size_t i = 0; i < real; ++i) {
        out[i] = _ring[(_head + i) % _ring.size()];
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(real), out.end(), 0.0f);
    _head = (_head + real) % _ring.size();
    _count -= real;
    _read += real;
    return real;
}

void AudioStream::Clear() {
    std::lock_guard lock(_mutex);
    _head = 0;
    _count = 0;
}

std::size_t AudioStream::Buffered() const {
    std::lock_guard lock(_mutex);
    return _count;
}

std::size_t AudioStream::SamplesRead() const {
    std::lock_guard lock(_mutex);
    return _read;
}

}  // namespace engine
