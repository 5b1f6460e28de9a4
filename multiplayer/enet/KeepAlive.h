#pragma once

#include <cstdint>

namespace mp::enet {

// ENet pings a peer it heard nothing from for half a second. Beside the relay protocol's own Ping and
// Pong that doubles what an idle player costs (a lobby of a few thousand players turned away cost the
// relay's front a fifth of a core), so both ends leave the keep-alive to the protocol and ping only
// after this much silence.
inline constexpr uint32_t kEnetPingIntervalMs = 2000;

}  // namespace mp::enet
