#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "multiplayer/protocol/DisconnectCause.h"

namespace mp::server {

// Running totals of what a relay core has handled since it started, for an operator's metrics.
// Frames out count one per recipient; bytes are frame bytes, without the transport's own headers.
struct RelayStats {
    static constexpr std::size_t CauseCount =
        static_cast<std::size_t>(EnumLast(protocol::DisconnectCause{})) + 1;

    uint64_t framesIn = 0;
    uint64_t bytesIn = 0;
    uint64_t framesOut = 0;
    uint64_t bytesOut = 0;
    uint64_t decodeErrors = 0;                 // frames that were not a well-formed message
    uint64_t wrongSenderDropped = 0;           // messages refused because their sender has no right to them
    uint64_t sharesRefused = 0;                // requests refused for a full share of a room or a size limit
    uint64_t replayBytesOut = 0;               // rooms' replays to joiners (also in bytesOut)
    std::array<uint64_t, CauseCount> kicks{};  // peers the relay disconnected, by cause
};

}  // namespace mp::server
