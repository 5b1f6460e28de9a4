#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "multiplayer/protocol/Channel.h"
#include "multiplayer/server/IRelayOutput.h"
#include "multiplayer/server/RelayCore.h"

namespace mp::server {

// Links clients and one relay core in one process without sockets, for deterministic tests and
// in-process play. Nothing moves until its receiver pumps: frames to the relay wait for Service(),
// frames to a client wait for that client's PollLink(). Single-threaded.
class InMemoryHub : public IRelayOutput {
public:
    struct LinkEvent {
        enum class Kind { Connected, Frame, Disconnected };
        Kind kind = Kind::Frame;
        protocol::Channel channel = protocol::Channel::Reliable;
        std::vector<uint8_t> frame;
        bool lost = false;  // Disconnected: the link broke, rather than the relay closing it
    };

    // Client end. A link is opened once and connected at most once.
    PeerId OpenLink();
    void ConnectLink(PeerId link);
    void SetLinkAddress(PeerId link, std::string address);  // before ConnectLink; none: no address
    void SendOnLink(PeerId link, protocol::Channel channel, std::span<const uint8_t> frame);
    void CloseLink(PeerId link);  // the client hangs up; the relay learns it on its next Service()
    void PollLink(PeerId link, std::vector<LinkEvent>& out);

    // Breaks a link as a network failure would: in-flight frames are lost, the client sees it lost on
    // its next poll, the relay sees the peer gone on its next Service().
    void DropLink(PeerId link);

    // Relay end: hands every queued connect, frame and hang-up to core in order, then ticks it.
    void Service(RelayCore& core, int64_t nowMs);

    void Send(std::span<const PeerId> peers, protocol::Channel channel,
              std::span<const uint8_t> frame) override;
    void Disconnect(PeerId peer) override;

private:
    enum class LinkState { Idle, Connecting, Open, Closed };
    struct Link {
        LinkState state = LinkState::Idle;
        std::vector<LinkEvent> inbox;  // to the client
        std::string address;           // told to the relay on connecting
    };
    struct ToRelay {
        enum class Kind { Connect, Frame, Hangup, Lost };
        Kind kind;
        PeerId link;
        std::vector<uint8_t> frame;
    };

    std::unordered_map<PeerId, Link> _links;
    std::vector<ToRelay> _toRelay;
    PeerId _nextLink = 1;
};

}  // namespace mp::server
