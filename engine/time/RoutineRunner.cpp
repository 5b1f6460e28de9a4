/*
 * Steps coroutines and named delayed calls against the time and frame number the caller passes in.
 * Each pass first collects the ids that are due, then Resume steps them and Advance records what
 * they wait for next. Code run by a step may start, stop or cancel anything here, so entries are
 * found again by id, and removal is only a flag until Compact sees _running at 0. Delayed calls
 * follow the same rule in RunInvokes.
 */
#include "engine/time/RoutineRunner.h"

#include <algorithm>

#include "engine/scene/Component.h"

namespace engine {

// Returns 0 for an empty routine. Otherwise the id is returned even if the routine finished in its
// first step, in which case it has already been removed.
RoutineId RoutineRunner::Start(Component& owner, Routine routine, double now, std::uint64_t frame) {
    if (!routine.Valid()) {
        return 0;
    }
    const RoutineId id = _nextId++;
    _entries.push_back({id, &owner, std::move(routine)});
    // The entry may move while its first step runs (the step may start more routines): step a
    // local copy's slot by id afterwards.
    ++_running;
    // This reference must not be used after Resume, as a push_back during the step can reallocate
    // the vector.
    Entry& entry = _entries.back();
    entry.routine.Resume();
    --_running;
    for (auto& e : _entries) {
        if (e.id == id) {
            Advance(e, now, frame);
            break;
        }
    }
    Compact();
    return id;
}

// Runs after each step. A finished routine is flagged for removal; a timed wait counts from now,
// so WaitSeconds{0.5f} reached at 10.0 is due at 10.5.
void RoutineRunner::Advance(Entry& entry, double now, std::uint64_t frame) {
    if (entry.routine.Done()) {
        entry.stopped = true;
        return;
    }
    auto& promise = entry.routine.Promise();
    entry.resumeAt = promise.waitKind == Routine::WaitKind::Seconds ? now + promise.waitSeconds : now;
    entry.resumeAfterFrame = frame;
}

bool RoutineRunner::IsDue(Entry& entry, double now, std::uint64_t frame) {
    auto& promise = entry.routine.Promise();
    switch (promise.waitKind) {
        case Routine::WaitKind::Seconds:
            return now >= entry.resumeAt;
        case Routine::WaitKind::Frame:
            // Strictly greater, so a routine that waits in frame 7 is not stepped again before
            // frame 8.
            return frame > entry.resumeAfterFrame;
        case Routine::WaitKind::Until:
            // An empty condition counts as met.
            return !promise.condition || promise.condition();
        case Routine::WaitKind::FixedStep:
        case Routine::WaitKind::None:
            // Fixed-step waits are picked up by RunFixedStep alone.
            return false;
    }
    return false;
}

void RoutineRunner::RunFrameStep(double now, std::uint64_t frame) {
    // Only what waits now is taken: routines started during this pass wait for the next one.
    std::vector<RoutineId> due;
    due.reserve(_entries.size());
    for (auto& e : _entries) {
        if (!e.stopped && !e.routine.Done() && IsDue(e, now, frame)) {
            due.push_back(e.id);
        }
    }
    Resume(due, now, frame);
}

void RoutineRunner::RunFixedStep(double now, std::uint64_t frame) {
    std::vector<RoutineId> due;
    for (auto& e : _entries) {
        if (!e.stopped && !e.routine.Done() && e.routine.Promise().waitKind == Routine::WaitKind::FixedStep) {
            due.push_back(e.id);
        }
    }
    Resume(due, now, frame);
}

void RoutineRunner::Resume(const std::vector<RoutineId>& due, double now, std::uint64_t frame) {
    ++_running;
    for (RoutineId id : due) {
        // Looked up afresh: a step may start routines (moving the entries) or stop others.
        auto it = std::find_if(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.id == id; });
        // An earlier routine in this same pass may have stopped this one.
        if (it == _entries.end() || it->stopped) {
            continue;
        }
        const std::size_t index = static_cast<std::size_t>(it - _entries.begin());
        _entries[index].routine.Resume();
        Advance(_entries[index], now, frame);
    }
    --_running;
    Compact();
}

// An unknown id, or the 0 from a refused Start, matches nothing. A routine may stop itself: it
// runs on to its next wait and is destroyed after the pass.
void RoutineRunner::Stop(RoutineId id) {
    for (auto& e : _entries) {
        if (e.id == id) {
            e.stopped = true;
        }
    }
    Compact();
}

void RoutineRunner::StopAll(const Component& owner) {
    for (auto& e : _entries) {
        if (e.owner == &owner) {
            e.stopped = true;
        }
    }
    Compact();
}

std::size_t RoutineRunner::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(
        _entries.begin(), _entries.end(), [](const Entry& e) { return !e.stopped && !e.routine.Done(); }));
}

void RoutineRunner::Compact() {
    // A routine that stops itself is still on its own stack: destroy it only once nothing runs.
    if (_running == 0) {
        std::erase_if(_entries, [](const Entry& e) { return e.stopped; });
        std::erase_if(_delayed, [](const Delayed& d) { return d.cancelled; });
    }
}

// The time is absolute, on the same clock as the now given to RunInvokes. The owner is kept as a
// pointer, so it must outlive the call or cancel it first.
void RoutineRunner::Invoke(Component& owner, const std::string& name, double at, float repeatSeconds) {
    _delayed.push_back({&owner, name, at, repeatSeconds});
}

void RoutineRunner::CancelInvoke(const Component& owner, const std::string& name) {
    for (auto& d : _delayed) {
        if (d.owner == &owner && d.name == name) {
            d.cancelled = true;
        }
    }
    Compact();
}

void RoutineRunner::CancelAllInvokes(const Component& owner) {
    for (auto& d : _delayed) {
        if (d.owner == &owner) {
            d.cancelled = true;
        }
    }
    Compact();
}

bool RoutineRunner::IsInvoking(const Component& owner, const std::string& name) const {
    return std::any_of(_delayed.begin(), _delayed.end(),
                       [&](const Delayed& d) { return !d.cancelled && d.owner == &owner && d.name == name; });
}

void RoutineRunner::RunInvokes(double now) {
    ++_running;
    // Calls added during the pass land beyond count and wait for the next pass. Nothing is erased
    // while _running is above 0, so the indices hold.
    const std::size_t count = _delayed.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (_delayed[i].cancelled || now < _delayed[i].at) {
            continue;
        }
        Component* owner = _delayed[i].owner;
        // Copied, because the call may add entries and move the string's owner in memory.
        const std::string name = _delayed[i].name;
        if (_delayed[i].repeatSeconds > 0) {
            // The next time builds on the planned one, not on now, so the rhythm doesn't drift. A
            // call due at 2.0 that repeats every 0.5 and runs at 2.2 is next due at 2.5. A late
            // one catches up by one call per pass.
            _delayed[i].at += _delayed[i].repeatSeconds;
        } else {
            // Flagged before the call, so the callee sees IsInvoking as false and can schedule the
            // same name again.
            _delayed[i].cancelled = true;
        }
        owner->CallInvokable(name);
    }
    --_running;
    Compact();
}

}  // namespace engine
