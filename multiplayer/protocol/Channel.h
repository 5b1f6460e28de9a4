#pragma once

#include <cstdint>

namespace mp::protocol {

// Transport channels. Reliable carries everything ordered and acknowledged; object state and voice
// are unreliable sequenced (a late packet is dropped, never delivered out of order).
enum class Channel : uint8_t {
    Reliable = 0,
    State = 1,
    Voice = 2,
};

inline constexpr uint8_t kChannelCount = 3;

}  // namespace mp::protocol
