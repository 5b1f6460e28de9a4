#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct OpusEncoder;
struct OpusDecoder;

namespace platform {

// Encodes 20 ms mono frames for speech, with in-band forward error correction so the frame after a
// lost one can rebuild it.
class VoiceEncoder {
public:
    VoiceEncoder();
    ~VoiceEncoder();
    VoiceEncoder(const VoiceEncoder&) = delete;
    VoiceEncoder& operator=(const VoiceEncoder&) = delete;

    bool Valid() const { return _encoder != nullptr; }
    // `frame` holds VoiceFrameSamples samples in [-1, 1]; empty on failure.
    std::vector<std::uint8_t> Encode(std::span<const float> frame);

private:
    OpusEncoder* _encoder = nullptr;
};

// Decodes one talker's frames into VoiceFrameSamples samples each; a frame that never came is
// rebuilt from the next frame's correction data or, without it, concealed.
class VoiceDecoder {
public:
    VoiceDecoder();
    ~VoiceDecoder();
    VoiceDecoder(const VoiceDecoder&) = delete;
    VoiceDecoder& operator=(const VoiceDecoder&) = delete;

    bool Valid() const { return _decoder != nullptr; }
    // Each writes one frame into `out` (VoiceFrameSamples long); false, with silence, on a bad packet.
    bool Decode(std::span<const std::uint8_t> packet, std::span<float> out);
    bool DecodeFromNext(std::span<const std::uint8_t> nextPacket, std::span<float> out);
    bool Conceal(std::span<float> out);

private:
    bool Run(const std::uint8_t* data, int size, bool fec, std::span<float> out);

    OpusDecoder* _decoder = nullptr;
};

}  // namespace platform
