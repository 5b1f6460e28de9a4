#pragma once

#include <cstddef>
#include <mutex>
#include <span>
#include <vector>

namespace engine {

// Mono samples made on one thread (voice decoding on the frame thread) and played on another (the
// mixer). A bounded ring: what does not fit is dropped, and a read past the end plays silence.
class AudioStream {
public:
    explicit AudioStream(std::size_t capacitySamples = 48000);

    std::size_t Write(std::span<const float> samples);  // how many were taken
    // Fills `out` from the ring, silence for what is missing; returns how many samples were real.
    std::size_t Read(std::span<float> out);
    void Clear();

    std::size_t Buffered() const;
    std::size_t SamplesRead() const;  // real samples played since creation

private:
    mutable std::mutex _mutex;
    std::vector<float> _ring;
    std::size_t _head = 0;  // next to read
    std::size_t _count = 0;
    std::size_t _read = 0;
};

}  // namespace engine
