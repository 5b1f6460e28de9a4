#pragma once

#include <cstdint>

#include "multiplayer/server/LoadLimits.h"

namespace mp::server {

// How far past its budget the relay's service loop is. Behind: new rooms are refused, the silence
// time-out waits and the inbound budget is shared out; Shedding, behind for longer: object state is
// thinned as well.
enum class LoadLevel : uint8_t { Normal, Behind, Shedding };

// Measures the service loop over short windows: the share of the time it worked, and the frames that
// arrived against the frames it can handle within its budget (the configured inbound budget, or what
// the loop managed per unit of work). Clock-free: every call takes the time.
class LoopLoadMeter {
public:
    static constexpr int64_t kWindowMs = 250;

    explicit LoopLoadMeter(LoadLimits limits) : _limits(limits) {}

    // After each pass of the loop: microseconds of work, frames that arrived and frames let through.
    // True when a window closed, so Level and FrameCapacity are new.
    bool Record(int64_t workMicros, uint32_t arrived, uint32_t admitted, int64_t nowMs);

    LoadLevel Level() const { return _level; }
    double Load() const { return _load; }  // of the last window: 1 is the budget
    // Frames the loop may take in the next window, shared out between senders; 0: no bound needed.
    uint32_t FrameCapacity() const { return _level == LoadLevel::Normal ? 0 : _capacity; }

private:
    void CloseWindow(int64_t nowMs);

    LoadLimits _limits;
    int64_t _windowStartMs = -1;
    int64_t _workMicros = 0;
    uint64_t _arrived = 0;
    uint64_t _admitted = 0;
    double _measuredCapacity = 0;  // frames per window within the budget, smoothed; 0: not known yet
    uint32_t _capacity = 0;
    double _load = 0;
    int _behindWindows = 0;  // in a row
    LoadLevel _level = LoadLevel::Normal;
};

}  // namespace mp::server
