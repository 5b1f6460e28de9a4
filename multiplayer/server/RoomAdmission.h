#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>

namespace mp::server {

// Whether the relay can take one more room within its loop budget. A new room costs nothing when it
// opens and a full room's share once its players have come and play, which takes seconds: rooms
// opened that recently are counted at what an average room costs now, so a burst of new rooms cannot
// all be taken before the load they bring shows. With no settled room that shows what a room costs (a
// fresh or emptied relay, or settled rooms the meter sees no load of), they count at a set cost, so
// the first burst is bounded too. Clock-free: every call takes the time.
class RoomAdmission {
public:
    static constexpr int64_t kFillMs = 3000;  // a new room counts as filling this long
    static constexpr size_t kUnbounded = std::numeric_limits<uint32_t>::max();

    // unmeasuredRoomLoad > 0: the loop's share a room is counted at before any settled room is measured.
    RoomAdmission(double budget, double unmeasuredRoomLoad);

    // The loop's load of its last window: 1 is all it can carry.
    void OnLoad(double load, int64_t nowMs);
    void OnRoomOpened(int64_t nowMs);
    // rooms: those the relay holds now, filling ones included.
    bool HasRoom(size_t rooms, int64_t nowMs) const { return ProjectedLoad(rooms, nowMs) < _budget; }
    double ProjectedLoad(size_t rooms, int64_t nowMs) const;
    // The fewest rooms at which the projected load reaches the budget, counting every room past the
    // settled ones at an average room's cost: a directory that also counts the rooms placed here whose
    // creator has not arrived places no new room here once it holds that many. At most kUnbounded.
    size_t RoomCapacity(size_t rooms, int64_t nowMs) const;

private:
    size_t Filling(int64_t nowMs) const;
    // The load with rooms in all of which settled have settled, the others at CostOfAFillingRoom.
    double LoadWith(size_t rooms, size_t settled) const;
    double CostOfAFillingRoom(size_t settled) const;
    void Forget(int64_t nowMs);

    double _budget;
    double _unmeasuredRoomLoad;
    double _load = 0;
    std::deque<int64_t> _filling;  // when each recent room opened, oldest first
};

}  // namespace mp::server
