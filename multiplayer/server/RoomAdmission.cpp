#include "multiplayer/server/RoomAdmission.h"

#include <algorithm>
#include <cmath>

namespace mp::server {

void RoomAdmission::OnLoad(double load, int64_t nowMs) {
    _load = load;
    Forget(nowMs);
}

void RoomAdmission::OnRoomOpened(int64_t nowMs) {
    Forget(nowMs);
    _filling.push_back(nowMs);
}

// The load now, plus each filling room at what a settled room costs on average; with no settled
// room to go by, the load alone.
double RoomAdmission::ProjectedLoad(size_t rooms, int64_t nowMs) const {
    const size_t filling = std::min(Filling(nowMs), rooms);
    const size_t settled = rooms - filling;
    if (settled == 0) {
        return _load;
    }
    return LoadWith(rooms, settled);
}

double RoomAdmission::LoadWith(size_t rooms, size_t settled) const {
    return _load * static_cast<double>(rooms) / static_cast<double>(settled);
}

// Worked out and then checked by the same sum as ProjectedLoad, so that both agree at the boundary.
size_t RoomAdmission::RoomCapacity(size_t rooms, int64_t nowMs) const {
    const size_t settled = rooms - std::min(Filling(nowMs), rooms);
    if (settled == 0 || _load <= 0) {
        return _load < _budget ? kUnbounded : 0;
    }
    const double estimate = std::floor(_budget * static_cast<double>(settled) / _load);
    size_t capacity = static_cast<size_t>(std::min(estimate, static_cast<double>(kUnbounded)));
    while (capacity > 0 && LoadWith(capacity - 1, settled) >= _budget) {
        --capacity;
    }
    while (capacity < kUnbounded && LoadWith(capacity, settled) < _budget) {
        ++capacity;
    }
    return capacity;
}

size_t RoomAdmission::Filling(int64_t nowMs) const {
    return static_cast<size_t>(std::count_if(_filling.begin(), _filling.end(),
                                             [&](int64_t openedMs) { return nowMs - openedMs < kFillMs; }));
}

void RoomAdmission::Forget(int64_t nowMs) {
    while (!_filling.empty() && nowMs - _filling.front() >= kFillMs) {
        _filling.pop_front();
    }
}

}  // namespace mp::server
