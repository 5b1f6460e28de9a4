/*
 * Keeps the components in a vector sorted by creation index, so both insertion and removal find
 * their place by binary search, while erasing is left to Compact.
 */
#include "engine/app/PhaseList.h"

#include <algorithm>

namespace engine {

void PhaseList::Insert(std::uint64_t creationIndex, Component& component) {
    // Components mostly start in creation order, so this is nearly always the end.
    const auto at =
        std::upper_bound(_entries.begin(), _entries.end(), creationIndex,
                         [](std::uint64_t index, const Entry& e) { return index < e.creationIndex; });
    // This shifts the entries behind it, so a walk by position must not be under way.
    _entries.insert(at, Entry{creationIndex, &component});
}

void PhaseList::Remove(std::uint64_t creationIndex) {
    const auto at =
        std::lower_bound(_entries.begin(), _entries.end(), creationIndex,
                         [](const Entry& e, std::uint64_t index) { return e.creationIndex < index; });
    // A blanked entry keeps its index and thus the sort order; removing it again changes nothing.
    if (at != _entries.end() && at->creationIndex == creationIndex && at->component) {
        at->component = nullptr;
        _holes = true;
    }
}

void PhaseList::Compact() {
    if (_holes) {
        std::erase_if(_entries, [](const Entry& e) { return !e.component; });
        _holes = false;
    }
}

}  // namespace engine
