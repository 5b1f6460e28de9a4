#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

enum class FramePhase { Update, FixedUpdate, LateUpdate };
constexpr std::size_t FramePhaseCount = 3;

// The components one frame phase calls, in creation order. A removed component leaves a hole that
// walks skip and Compact closes, so a walk in progress never sees an entry move.
class PhaseList {
public:
    void Insert(std::uint64_t creationIndex, Component& component);  // at its place by creation index
    void Remove(std::uint64_t creationIndex);                        // nothing when it is not listed
    void Compact();                                                  // between walks only

    std::size_t Size() const { return _entries.size(); }
    Component* At(std::size_t i) const { return _entries[i].component; }  // null where one was removed

private:
    struct Entry {
        std::uint64_t creationIndex;
        Component* component;
    };
    std::vector<Entry> _entries;  // ascending creation index, holes included
    bool _holes = false;
};

}  // namespace engine
