#include "multiplayer/server/InboundShare.h"

#include <algorithm>

namespace mp::server {

namespace {

// The level under which every demand is met in full and the rest share what is left: the largest s
// with the sum of min(demand, s) within capacity. 0 when every demand fits.
uint32_t FairShare(std::vector<uint32_t>& demands, uint64_t capacity) {
    std::sort(demands.begin(), demands.end());
    uint64_t left = capacity;
    for (size_t i = 0; i < demands.size(); ++i) {
        const uint64_t sharers = demands.size() - i;
        if (demands[i] * sharers > left) {
            return static_cast<uint32_t>(std::max<uint64_t>(1, left / sharers));
        }
        left -= demands[i];
    }
    return 0;
}

}  // namespace

void InboundShare::StartWindow(uint32_t capacity, bool shedStates) {
    _demands.clear();
    for (Slot& slot : _slots) {
        slot.demand = slot.sent;
        slot.sent = slot.admitted = slot.states = 0;
        if (slot.demand > 0) {
            _demands.push_back(slot.demand);
        }
    }
    _share = capacity > 0 ? FairShare(_demands, capacity) : 0;
    _shedStates = shedStates;
}

bool InboundShare::Admit(size_t index, protocol::Channel channel) {
    if (index >= _slots.size()) {
        return true;
    }
    Slot& slot = _slots[index];
    ++slot.sent;
    const bool isState = channel == protocol::Channel::State;
    if (isState && _shedStates && slot.states++ % 2 == 1) {
        ++_droppedStates;
        return false;
    }
    const uint32_t bound = _share == 0 ? UINT32_MAX : isState ? std::max<uint32_t>(1, _share / 2) : _share;
    if (slot.admitted >= bound) {
        ++(isState ? _droppedStates : _droppedOthers);
        return false;
    }
    ++slot.admitted;
    return true;
}

void InboundShare::Forget(size_t index) {
    if (index < _slots.size()) {
        _slots[index] = Slot{};
    }
}

}  // namespace mp::server
