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

// What a transport's hang-up carries, so the far end tells a deliberate close from a failed link.
inline constexpr uint32_t kClosedByRelay = 1;
inline constexpr uint32_t kClosedByClient = 2;
// The relay let a peer go whose outgoing queue was full: a link too slow for its room; the place is kept.
inline constexpr uint32_t kQueueOverflow = 3;

}  // namespace mp::protocol
