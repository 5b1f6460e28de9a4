#pragma once

#include <cstdint>
#include <span>

#include "multiplayer/protocol/Channel.h"

namespace mp::server {

using PeerId = uint32_t;  // chosen by the transport; never 0

// What the relay core asks of its transport. Called only from inside RelayCore's entry points.
class IRelayOutput {
public:
    virtual ~IRelayOutput() = default;
    // One frame to several peers; the transport may share one buffer among them.
    virtual void Send(std::span<const PeerId> peers, protocol::Channel channel,
                      std::span<const uint8_t> frame) = 0;
    // Ends a peer's link once what was sent to it is flushed. The core forgets the peer at once and
    // ignores the transport's later disconnect report for it.
    virtual void Disconnect(PeerId peer) = 0;
};

}  // namespace mp::server
