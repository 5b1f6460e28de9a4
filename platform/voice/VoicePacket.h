#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// One voice frame as it travels inside the relay's voice message: a version byte, the talker's frame
// sequence number (little endian, wrapping) and the Opus packet. The relay stamps who sent it.
struct VoicePacket {
    std::uint16_t sequence = 0;
    std::span<const std::uint8_t> opus;  // into the bytes it was read from
};

std::vector<std::uint8_t> WriteVoicePacket(std::uint16_t sequence, std::span<const std::uint8_t> opus);
// Nothing for a frame of another version, an empty or oversized payload.
std::optional<VoicePacket> ReadVoicePacket(std::span<const std::uint8_t> bytes);

}  // namespace platform
