/*
 * Buffers timestamped states and turns them into a pose for a requested moment. Add keeps the
 * deque in ascending time order; Sample relies on that order and discards from the front, so a
 * later call with an earlier time can only get the oldest state still held.
 */
#include "game/net/StateInterpolator.h"

namespace game {

void StateInterpolator::Add(double time, SyncedState state) {
    if (!_states.empty() && time < _states.back().time) {
        return;
    }
    _states.push_back({time, std::move(state)});
    if (_states.size() > MaxStates) {
        _states.pop_front();
    }
}

std::optional<SyncedState> StateInterpolator::Sample(double time) {
    if (_states.empty()) {
        return std::nullopt;
    }
    // Keep one state at or before the sampled moment; older ones will not be needed again.
    while (_states.size() > 1 && _states[1].time <= time) {
        _states.pop_front();
    }
    const Entry& from = _states.front();
    if (time <= from.time || _states.size() == 1) {
        return from.state;
    }
    const Entry& to = _states[1];
    // The loop above left to.time later than the sampled time and from.time is earlier, so the
    // divisor is positive and t lies between 0 and 1: states at 10.0 and 10.2 sampled at 10.05
    // give 0.25.
    const float t = static_cast<float>((time - from.time) / (to.time - from.time));
    SyncedState blended;
    blended.position = glm::mix(from.state.position, to.state.position, t);
    blended.rotation = glm::slerp(from.state.rotation, to.state.rotation, t);
    blended.animator = t < 0.5f ? from.state.animator : to.state.animator;
    return blended;
}

}  // namespace game
