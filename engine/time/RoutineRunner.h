/*
 * Holds the waiting coroutines and delayed calls, each tied to the component that owns it. The
 * caller supplies the clock and frame number and drives the three Run methods; Start also runs a
 * routine's first step itself.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/time/Routine.h"

namespace engine {

class Component;

// Runs the timed routines and the delayed calls of one application.
class RoutineRunner {
public:
    RoutineId Start(Component& owner, Routine routine, double now, std::uint64_t frame);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    std::size_t RunningCount() const;

    void RunFrameStep(double now, std::uint64_t frame);  // seconds, frames and conditions
    void RunFixedStep(double now, std::uint64_t frame);  // routines waiting for a physics step

    void Invoke(Component& owner, const std::string& name, double at, float repeatSeconds);
    void CancelInvoke(const Component& owner, const std::string& name);
    void CancelAllInvokes(const Component& owner);
    bool IsInvoking(const Component& owner, const std::string& name) const;
    void RunInvokes(double now);

private:
    struct Entry {
        // Unique and never reused, so it still identifies the entry after the vector moves it.
        RoutineId id;
        Component* owner;
        Routine routine;
        // Read only for waits in seconds.
        double resumeAt = 0;
        std::uint64_t resumeAfterFrame = 0;
        // Still stored but never stepped again; Compact erases it.
        bool stopped = false;
    };
    struct Delayed {
        Component* owner;
        std::string name;
        double at;
        float repeatSeconds;  // 0: once
        bool cancelled = false;
    };

    void Resume(const std::vector<RoutineId>& due, double now, std::uint64_t frame);
    void Advance(Entry& entry, double now, std::uint64_t frame);
    bool IsDue(Entry& entry, double now, std::uint64_t frame);
    void Compact();

    std::vector<Entry> _entries;
    std::vector<Delayed> _delayed;
    // Starts at 1, leaving 0 to mean that nothing was started.
    RoutineId _nextId = 1;
    // Depth of passes in progress, since a step can call Start, which steps in turn. Entries are
    // erased only at 0.
    int _running = 0;
};

}  // namespace engine
