/*
 * Writes and reads the three-byte header in front of an Opus packet; both functions must keep to
 * the same layout.
 */
#include "platform/voice/VoicePacket.h"

#include "platform/voice/VoiceFormat.h"

namespace platform {

namespace {
constexpr std::uint8_t Version = 1;
constexpr std::size_t HeaderBytes = 3;
}  // namespace

std::vector<std::uint8_t> WriteVoicePacket(std::uint16_t sequence, std::span<const std::uint8_t> opus) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(HeaderBytes + opus.size());
    bytes.push_back(Version);
    // Low byte first: sequence 0x1234 goes out as 0x34, 0x12.
    bytes.push_back(static_cast<std::uint8_t>(sequence & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(sequence >> 8));
    bytes.insert(bytes.end(), opus.begin(), opus.end());
    return bytes;
}

std::optional<VoicePacket> ReadVoicePacket(std::span<const std::uint8_t> bytes) {
    // Accepts 4 to 1278 bytes. The size test comes first so that bytes[0] is read only when it
    // exists.
    if (bytes.size() <= HeaderBytes || bytes.size() > HeaderBytes + VoiceMaxOpusBytes ||
        bytes[0] != Version) {
        return std::nullopt;
    }
    VoicePacket packet;
    packet.sequence = static_cast<std::uint16_t>(bytes[1] | (bytes[2] << 8));
    packet.opus = bytes.subspan(HeaderBytes);
    return packet;
}

}  // namespace platform
