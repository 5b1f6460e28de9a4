#pragma once

#include <thread>

namespace mp::bench {

// The servers run in sessions of their own, so a Ctrl-C at the terminal never reaches them: without
// this, an interrupted run leaves relays behind that skew every run after it. While one of these lives,
// SIGINT, SIGTERM and SIGHUP are taken by a thread of its own, which stops every program this process
// started (SIGTERM, then SIGKILL after a grace) and ends the process. Make it first in main, before any
// thread or child exists, so all of them inherit the blocked signals.
class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

private:
    std::jthread _watcher;
};

}  // namespace mp::bench
