#include "multiplayer/server/LoopLoadMeter.h"

#include <algorithm>
#include <limits>

namespace mp::server {

namespace {

constexpr double kRecovered = 0.85;  // a load under this many budgets ends being behind
constexpr int kWindowsBeforeShedding = 2;

}  // namespace

bool LoopLoadMeter::Record(int64_t workMicros, uint32_t arrived, uint32_t admitted, int64_t nowMs) {
    if (_windowStartMs < 0) {
        _windowStartMs = nowMs;
    }
    _workMicros += workMicros;
    _arrived += arrived;
    _admitted += admitted;
    if (nowMs - _windowStartMs < kWindowMs) {
        return false;
    }
    CloseWindow(nowMs);
    return true;
}

void LoopLoadMeter::CloseWindow(int64_t nowMs) {
    const double windowMs = static_cast<double>(nowMs - _windowStartMs);
    const double busy = static_cast<double>(_workMicros) / (windowMs * 1000.0);
    if (busy > 0 && _admitted > 0) {
        // What the loop would handle in a whole window at its budget, at this window's cost per frame.
        const double measured = _admitted * (_limits.loopBudget / busy) * (kWindowMs / windowMs);
        _measuredCapacity = _measuredCapacity > 0 ? (_measuredCapacity + measured) / 2 : measured;
    }
    double capacity = _measuredCapacity > 0 ? _measuredCapacity : std::numeric_limits<double>::max();
    if (_limits.inboundFramesPerSecond > 0) {
        capacity = std::min(capacity, _limits.inboundFramesPerSecond * (kWindowMs / 1000.0));
    }
    const double arrivedPerWindow = _arrived * (kWindowMs / windowMs);
    _load = std::max(busy / _limits.loopBudget, arrivedPerWindow / std::max(capacity, 1.0));
    _capacity = static_cast<uint32_t>(std::clamp(capacity, 1.0, 1e9));
    if (_load >= 1.0) {
        ++_behindWindows;
    } else if (_load < kRecovered) {
        _behindWindows = 0;
    }
    _level = _behindWindows == 0                       ? LoadLevel::Normal
             : _behindWindows < kWindowsBeforeShedding ? LoadLevel::Behind
                                                       : LoadLevel::Shedding;
    _windowStartMs = nowMs;
    _workMicros = 0;
    _arrived = 0;
    _admitted = 0;
}

}  // namespace mp::server
