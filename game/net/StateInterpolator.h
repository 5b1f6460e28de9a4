#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "multiplayer/protocol/Value.h"

namespace game {

// A remote object's pose as its owner last reported it, with the animator values of that moment.
struct SyncedState {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    mp::protocol::ValueArray animator;
};

// The received states of one remote object, stamped with their local arrival time (seconds). Sampled
// a little in the past, so that there are usually two states around the sampled moment to blend.
class StateInterpolator {
public:
    static constexpr std::size_t MaxStates = 32;

    // A state stamped earlier than the newest one is dropped: it arrived out of order.
    void Add(double time, SyncedState state);
    // The pose at the given moment: blended between the two states around it, held at the first or
    // the newest outside them; nothing before any state arrived. Forgets states no longer needed.
    std::optional<SyncedState> Sample(double time);
    bool Empty() const { return _states.empty(); }
    void Clear() { _states.clear(); }

private:
    struct Entry {
        double time;
        SyncedState state;
    };
    std::deque<Entry> _states;
};

}  // namespace game
