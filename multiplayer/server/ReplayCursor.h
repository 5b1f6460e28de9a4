#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mp::server {

// Where a joiner's replay of its room stands. What the room held at the join goes out a slice per tick
// in the order of a whole replay (cached events, objects, buffered calls); entries removed meanwhile are
// skipped, entries added meanwhile reached the joiner live. Whatever else the relay sends the joiner
// meanwhile waits behind the replay, so the joiner sees the room in the order it happened.
struct ReplayCursor {
    enum class Phase : uint8_t { Events, Objects, Calls };
    Phase phase = Phase::Events;
    uint64_t nextSequence = 0;  // of the next event or call to send
    uint64_t sequenceEnd = 0;   // events and calls from here on came after the join
    int32_t nextViewId = 0;
    int32_t viewIdEnd = 0;                   // objects from here on came after the join
    std::vector<std::vector<uint8_t>> held;  // reliable frames for the joiner since the join, in order
    size_t heldBytes = 0;
};

}  // namespace mp::server
