#pragma once

#include <sched.h>

#include <optional>
#include <string>

namespace mp::bench {

// A set of processor cores written as taskset takes it: "0-1,4". Servers and load processes on cores
// of their own measure the server alone, whatever the load generator costs.
std::optional<cpu_set_t> ParseCoreList(const std::string& list);
int CoreCount(const std::string& list);  // 0 when the list is empty or malformed
int DriverCores();                       // the cores this process may run on

// Runs the calling thread on some cores until destroyed, so the programs it starts meanwhile inherit
// them. An empty list leaves the thread as it is.
class ScopedCoreAffinity {
public:
    explicit ScopedCoreAffinity(const std::string& list);
    ~ScopedCoreAffinity();
    ScopedCoreAffinity(const ScopedCoreAffinity&) = delete;
    ScopedCoreAffinity& operator=(const ScopedCoreAffinity&) = delete;

private:
    std::optional<cpu_set_t> _previous;
};

}  // namespace mp::bench
