#include "multiplayer/server/RoomAdmission.h"

#include <algorithm>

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
    return _load * (1.0 + static_cast<double>(filling) / static_cast<double>(settled));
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
