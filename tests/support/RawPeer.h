/*
 * Sends chosen protocol messages straight through an ENet client transport and reads the outcome
 * from a list of recorded events. Nothing here fills that list: the owner polls transport into
 * events, as RelayPeers::ServiceAll does, and until then Connected() and Refusal() see nothing
 * new.
 */
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "multiplayer/client/EnetClientTransport.h"
#include "multiplayer/protocol/MessageCodec.h"

namespace mp::test {

// A peer that writes its own frames, as a hostile program would.
struct RawPeer {
    explicit RawPeer(uint16_t port) : transport("127.0.0.1", port) { transport.Connect(); }
    void Send(const protocol::Message& m) {
        transport.Send(protocol::Channel::Reliable, protocol::EncodeMessage(m));
    }
    client::EnetClientTransport transport;
    std::vector<client::TransportEvent> events;
    // Searches the history, so a later disconnect does not turn it false while the Connected event
    // is still listed.
    bool Connected() const {
        return std::any_of(events.begin(), events.end(),
                           [](const auto& e) { return e.kind == client::TransportEvent::Kind::Connected; });
    }
    // The first disconnect notice wins; frames that do not decode are skipped, and nullopt can
    // also mean that no notice has arrived yet.
    std::optional<protocol::DisconnectCause> Refusal() const {
        for (const auto& e : events) {
            if (e.kind == client::TransportEvent::Kind::Frame) {
                auto message = protocol::DecodeMessage(e.frame, {}, nullptr);
                if (message && std::holds_alternative<protocol::DisconnectNotice>(*message)) {
                    return std::get<protocol::DisconnectNotice>(*message).cause;
                }
            }
        }
        return std::nullopt;
    }
};

}  // namespace mp::test
