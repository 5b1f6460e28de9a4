#pragma once

#include <cstdint>

#include "multiplayer/server/LoadLimits.h"

namespace mp::server {

// How loaded the relay's service loop is. Busy, past its budget: new rooms go elsewhere or are
// refused, so the rooms it holds keep their headroom. Behind, at its capacity: the silence time-out
// waits and the inbound frames are shared out. Shedding, behind for longer: object state is thinned
// as well.
enum class LoadLevel : uint8_t { Normal, Busy, Behind, Shedding };

// What one pass of the loop did.
struct LoopPass {
    int64_t workMicros = 0;  // wall time not spent waiting for traffic
    uint32_t arrived = 0;    // frames that came in
    uint32_t admitted = 0;   // of those, let through to the core
    uint32_t delivered = 0;  // frames queued for peers, one per receiver
};

// Measures the service loop over short windows: the share of the time it worked, the frames that
// arrived and the deliveries it sent, each against what the loop can carry (all of its time, or the
// configured inbound and outbound budgets standing in for it). Clock-free: every call takes the time.
class LoopLoadMeter {
public:
    static constexpr int64_t kWindowMs = 250;

    explicit LoopLoadMeter(LoadLimits limits) : _limits(limits) {}

    // After each pass of the loop. True when a window closed, so Level and FrameCapacity are new.
    bool Record(const LoopPass& pass, int64_t nowMs);

    LoadLevel Level() const { return _level; }
    // Of the last window: 1 is all the loop can carry; the budget is limits.loopBudget of it.
    double Load() const { return _load; }
    // Frames the loop may take in the next window, shared out between senders; 0: no bound needed.
    uint32_t FrameCapacity() const { return _level >= LoadLevel::Behind ? _capacity : 0; }

private:
    void CloseWindow(int64_t nowMs);
    double WindowLoad(double windowMs) const;
    LoadLevel NextLevel();

    LoadLimits _limits;
    int64_t _windowStartMs = -1;
    LoopPass _window;              // summed over the window
    double _measuredCapacity = 0;  // frames per window the loop carries, smoothed; 0: not known yet
    uint32_t _capacity = 0;
    double _load = 0;
    int _behindWindows = 0;  // in a row
    int _calmWindows = 0;    // in a row, well under the budget
    LoadLevel _level = LoadLevel::Normal;
};

}  // namespace mp::server
