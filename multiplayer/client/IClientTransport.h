#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "multiplayer/protocol/Channel.h"

namespace mp::client {

struct TransportEvent {
    enum class Kind { Connected, Frame, Disconnected };
    Kind kind = Kind::Frame;
    protocol::Channel channel = protocol::Channel::Reliable;
    std::vector<uint8_t> frame;
    bool lost = false;  // Disconnected: the link failed or timed out, rather than being closed by the relay
};

// A client's link to one relay, whose address the transport was made with. Non-blocking and
// single-threaded: every call returns at once and is made on the owner's thread.
class IClientTransport {
public:
    virtual ~IClientTransport() = default;
    // Starts connecting; Connected or Disconnected follows from Poll. False when it cannot even start.
    virtual bool Connect() = 0;
    virtual bool Send(protocol::Channel channel, std::span<const uint8_t> frame) = 0;
    // Hangs up at once; no event follows.
    virtual void Disconnect() = 0;
    // Forgets a link that seems dead without telling the far end, which must not take it for a
    // deliberate hang-up; no event follows.
    virtual void Abandon() { Disconnect(); }
    // Moves everything received since the last call into out, in arrival order.
    virtual void Poll(std::vector<TransportEvent>& out) = 0;
    // Pushes what was queued by Send onto the wire now rather than at the next Poll.
    virtual void Flush() {}
    // The next Connect goes to address ("host:port"; ":port" keeps the host); empty: back to the address
    // the transport was made with. False when the transport cannot reach other addresses or the address is
    // malformed.
    virtual bool Redirect(const std::string& address) {
        (void)address;
        return false;
    }
};

}  // namespace mp::client
