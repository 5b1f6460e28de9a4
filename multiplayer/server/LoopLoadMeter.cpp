#include "multiplayer/server/LoopLoadMeter.h"

#include <algorithm>
#include <limits>

namespace mp::server {

namespace {

// A loop that works this share of its time is at capacity: it has nothing left for a burst.
constexpr double kSaturatedBusy = 0.95;
constexpr double kRecovered = 0.85;   // of a threshold: under it the level is left
constexpr double kShareTarget = 0.9;  // of capacity: what the inbound share aims for while behind
constexpr int kWindowsBeforeShedding = 2;
// New rooms add their load only as their players arrive and play: a busy loop takes rooms again only
// after this many calm windows in a row, or a burst of rooms slips in at every dip.
constexpr int kCalmWindowsBeforeTakingRooms = 8;

double PerWindow(double perSecond) {
    return perSecond * (LoopLoadMeter::kWindowMs / 1000.0);
}

}  // namespace

bool LoopLoadMeter::Record(const LoopPass& pass, int64_t nowMs) {
    if (_windowStartMs < 0) {
        _windowStartMs = nowMs;
    }
    _window.workMicros += pass.workMicros;
    _window.arrived += pass.arrived;
    _window.admitted += pass.admitted;
    _window.delivered += pass.delivered;
    if (nowMs - _windowStartMs < kWindowMs) {
        return false;
    }
    CloseWindow(nowMs);
    return true;
}

// The largest of the loop's own time and the deliveries against their budget: what the frames let in
// cost, which is what a smaller inbound share would save.
double LoopLoadMeter::WindowLoad(double windowMs) const {
    const double busy = static_cast<double>(_window.workMicros) / (windowMs * 1000.0);
    double load = busy / kSaturatedBusy;
    if (_limits.outboundDeliveriesPerSecond > 0) {
        load = std::max(load, _window.delivered * (kWindowMs / windowMs) /
                                  PerWindow(_limits.outboundDeliveriesPerSecond));
    }
    return load;
}

void LoopLoadMeter::CloseWindow(int64_t nowMs) {
    const double windowMs = static_cast<double>(nowMs - _windowStartMs);
    const double costLoad = WindowLoad(windowMs);
    if (costLoad > 0 && _window.admitted > 0) {
        // What the loop would take in a whole window at the share's target, at this window's cost a frame.
        const double measured = _window.admitted * (kShareTarget / costLoad) * (kWindowMs / windowMs);
        _measuredCapacity = _measuredCapacity > 0 ? (_measuredCapacity + measured) / 2 : measured;
    }
    double capacity = _measuredCapacity > 0 ? _measuredCapacity : std::numeric_limits<double>::max();
    _load = costLoad;
    if (_limits.inboundFramesPerSecond > 0) {
        const double budget = PerWindow(_limits.inboundFramesPerSecond);
        capacity = std::min(capacity, budget);
        _load = std::max(_load, _window.arrived * (kWindowMs / windowMs) / budget);
    }
    _capacity = static_cast<uint32_t>(std::clamp(capacity, 1.0, 1e9));
    _level = NextLevel();
    _windowStartMs = nowMs;
    _window = {};
}

// Each level is entered at its threshold and left only well under it, so that it does not flap.
LoadLevel LoopLoadMeter::NextLevel() {
    if (_load >= 1.0) {
        ++_behindWindows;
    } else if (_load < kRecovered) {
        _behindWindows = 0;
    }
    _calmWindows = _load < _limits.loopBudget * kRecovered ? _calmWindows + 1 : 0;
    const bool busy = _load >= _limits.loopBudget ||
                      (_level != LoadLevel::Normal && _calmWindows < kCalmWindowsBeforeTakingRooms);
    return _behindWindows >= kWindowsBeforeShedding ? LoadLevel::Shedding
           : _behindWindows > 0                     ? LoadLevel::Behind
           : busy                                   ? LoadLevel::Busy
                                                    : LoadLevel::Normal;
}

}  // namespace mp::server
