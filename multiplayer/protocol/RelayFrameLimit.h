#pragma once

#include <cstddef>

namespace mp::protocol {

// The largest frame a relay sends. Its echoes of a member's message are a few bytes over that message
// (at most 1 MiB, the relay's highest message limit), and its room snapshots stay under it because each
// player's and the room's properties are held to a size. A client accepts nothing larger.
inline constexpr size_t kMaxRelayFrameSize = 2 * 1024 * 1024;

}  // namespace mp::protocol
