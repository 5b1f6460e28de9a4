#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "multiplayer/protocol/Value.h"

namespace mp::bench {

// The event every load client sends: its send time in steady-clock microseconds (the same clock in
// every process of the machine) and padding, so that the frame each recipient gets has the same size
// from the relay and from the bare fan-out server.
class BenchEvent {
public:
    static constexpr uint8_t kCode = 1;

    // frameBytes: the size of the frame one recipient gets; raised to the smallest possible.
    explicit BenchEvent(size_t frameBytes);
    size_t FrameBytes() const { return _frameBytes; }

    // The relay: the content of a room event whose delivery frame is FrameBytes() long.
    protocol::Value RelayContent(int64_t sentUs) const;
    static std::optional<int64_t> RelaySentUs(const protocol::Value& content);

    // The fan-out server: a packet of FrameBytes() that starts with the send time.
    std::vector<uint8_t> FanoutPacket(int64_t sentUs) const;
    static std::optional<int64_t> FanoutSentUs(const uint8_t* data, size_t length);

private:
    size_t _frameBytes;
    std::string _padding;
};

}  // namespace mp::bench
