#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "multiplayer/protocol/Channel.h"
#include "multiplayer/protocol/Messages.h"

namespace mp::server {

// Shares the frames the relay can take in a window fairly between the peers that send: a peer that
// sends less than an equal share keeps all of it, and what it leaves is shared by the rest (the
// shares are computed from what each peer sent in the window before). Within its share a peer's object
// states may take only half, so they go before its reliable events; while shedding, every second state
// is dropped as well. Peers are known by their transport slot.
class InboundShare {
public:
    // Only game traffic is shared out. A request to log in, enter, leave or change a room, or to create
    // or remove an object, always passes: such requests are few, and a lost one would leave its client
    // waiting for an answer that never comes, or rooms that disagree on what they hold.
    static constexpr bool MayBeShed(protocol::MessageType type) {
        using namespace protocol;
        return type == TypeOf<RaiseEvent>() || type == TypeOf<RpcCall>() ||
               type == TypeOf<SendObjectState>() || type == TypeOf<SendVoice>();
    }

    explicit InboundShare(size_t slots) : _slots(slots) {}

    // Opens a window in which at most capacity frames pass (0: all pass).
    void StartWindow(uint32_t capacity, bool shedStates);
    bool Admit(size_t slot, protocol::Channel channel);
    void Forget(size_t slot);  // a new peer took the slot

    uint32_t Share() const { return _share; }  // frames one peer may pass this window; 0: no bound
    uint64_t DroppedStates() const { return _droppedStates; }
    uint64_t DroppedOthers() const { return _droppedOthers; }

private:
    struct Slot {
        uint32_t sent = 0;      // frames that arrived this window
        uint32_t demand = 0;    // frames that arrived in the window before
        uint32_t admitted = 0;  // this window
        uint32_t states = 0;    // this window, for the thinning
    };

    std::vector<Slot> _slots;
    std::vector<uint32_t> _demands;  // reused to compute the share
    uint32_t _share = 0;
    bool _shedStates = false;
    uint64_t _droppedStates = 0;
    uint64_t _droppedOthers = 0;
};

}  // namespace mp::server
