#pragma once

#include <cstdint>
#include <span>

namespace platform {

// How voice packets leave: the relay's voice channel to the other members of the room. The relay
// stamps the sender; incoming packets reach VoiceService::Receive.
class IVoiceTransport {
public:
    virtual ~IVoiceTransport() = default;
    virtual bool SendVoice(std::span<const std::uint8_t> packet) = 0;  // false outside a room
};

}  // namespace platform
