#include "multiplayer/server/RoomAdmission.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mp::server {

RoomAdmission::RoomAdmission(double budget, double unmeasuredRoomLoad)
    : _budget(budget), _unmeasuredRoomLoad(unmeasuredRoomLoad) {
    assert(unmeasuredRoomLoad > 0);
}

void RoomAdmission::OnLoad(double load, int64_t nowMs) {
    _load = load;
    Forget(nowMs);
}

void RoomAdmission::OnRoomOpened(int64_t nowMs) {
    Forget(nowMs);
    _filling.push_back(nowMs);
}

// The load now, plus each filling room at what a settled room costs on average.
double RoomAdmission::ProjectedLoad(size_t rooms, int64_t nowMs) const {
    const size_t filling = std::min(Filling(nowMs), rooms);
    return LoadWith(rooms, rooms - filling);
}

double RoomAdmission::LoadWith(size_t rooms, size_t settled) const {
    return _load + (static_cast<double>(rooms) - static_cast<double>(settled)) * CostOfAFillingRoom(settled);
}

// A fresh relay's idle load says nothing of what its rooms will cost: it would take every room of a
// burst as free until the first of them settled.
double RoomAdmission::CostOfAFillingRoom(size_t settled) const {
    return settled > 0 && _load > 0 ? _load / static_cast<double>(settled) : _unmeasuredRoomLoad;
}

// Worked out and then checked by the same sum as ProjectedLoad, so that both agree at the boundary.
size_t RoomAdmission::RoomCapacity(size_t rooms, int64_t nowMs) const {
    const size_t settled = rooms - std::min(Filling(nowMs), rooms);
    const double estimate = static_cast<double>(settled) + (_budget - _load) / CostOfAFillingRoom(settled);
    size_t capacity =
        static_cast<size_t>(std::clamp(std::floor(estimate), 0.0, static_cast<double>(kUnbounded)));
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
