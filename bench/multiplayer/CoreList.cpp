/*
 * Turns a core list into a processor set and applies it to the calling thread for the lifetime of
 * a ScopedCoreAffinity. Parsing is all or nothing: one bad part rejects the whole list, and the
 * thread then stays where it was.
 */
#include "bench/multiplayer/CoreList.h"

#include <cstdio>
#include <sstream>

namespace mp::bench {

std::optional<cpu_set_t> ParseCoreList(const std::string& list) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::istringstream parts(list);
    int added = 0;
    for (std::string part; std::getline(parts, part, ',');) {
        int first = -1, last = -1;
        char dash = 0;
        std::istringstream range(part);
        range >> first;
        // In "0-1,4" the part "0-1" reads 0, a dash and 1, while "4" has no dash and becomes the
        // range 4 to 4.
        if (range >> dash) {
            if (!(range >> last)) {
                return std::nullopt;
            }
        } else {
            last = first;
        }
        // Text left after the number, as in "1-3x", stops short of the end and is refused.
        if (!range.eof() || first < 0 || last < first || last >= CPU_SETSIZE || (dash != 0 && dash != '-')) {
            return std::nullopt;
        }
        for (int core = first; core <= last; ++core, ++added) {
            CPU_SET(core, &set);
        }
    }
    if (added == 0) {
        return std::nullopt;
    }
    return set;
}

int CoreCount(const std::string& list) {
    const auto set = ParseCoreList(list);
    // Counts distinct cores, so "0-1,1" gives 2.
    return set ? CPU_COUNT(&*set) : 0;
}

int DriverCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

ScopedCoreAffinity::ScopedCoreAffinity(const std::string& list) {
    if (list.empty()) {
        return;
    }
    const auto wanted = ParseCoreList(list);
    cpu_set_t previous;
    CPU_ZERO(&previous);
    if (!wanted || sched_getaffinity(0, sizeof previous, &previous) != 0 ||
        sched_setaffinity(0, sizeof *wanted, &*wanted) != 0) {
        std::fprintf(stderr, "cannot run on cores \"%s\"\n", list.c_str());
        return;
    }
    // Set only after the move succeeded, so the destructor restores nothing otherwise.
    _previous = previous;
}

ScopedCoreAffinity::~ScopedCoreAffinity() {
    if (_previous) {
        sched_setaffinity(0, sizeof *_previous, &*_previous);
    }
}

}  // namespace mp::bench
