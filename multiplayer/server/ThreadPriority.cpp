#include "multiplayer/server/ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace mp::server {

namespace {

constexpr int kLowestPriority = 19;

// On Linux a thread's nice value is its own; the thread id names it where a process id would.
id_t ThisThread() {
    return static_cast<id_t>(gettid());
}

}  // namespace

int ThisThreadsNice() {
    errno = 0;
    return getpriority(PRIO_PROCESS, ThisThread());
}

bool LowerThisThreadsPriority(int steps) {
    const int nice = std::min(ThisThreadsNice() + steps, kLowestPriority);
    return setpriority(PRIO_PROCESS, ThisThread(), nice) == 0;
}

}  // namespace mp::server
