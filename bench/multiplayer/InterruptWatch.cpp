/*
 * Turns an interrupt into an orderly end of the whole process tree's first level. The constructor
 * blocks the signals and starts a thread that waits for them; on arrival that thread finds the
 * direct children in /proc, ends them and exits the process. As this runs on an ordinary thread
 * and not in a signal handler, it may allocate memory and read files. The destructor joins the
 * thread before it unblocks the signals.
 */
#include "bench/multiplayer/InterruptWatch.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mp::bench {

namespace {

sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&set, signal);
    }
    return set;
}

// Children are found by their parent in /proc: no list to keep beside the objects that own them.
std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    const pid_t self = getpid();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream in(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The program name stands in parentheses and may itself contain spaces or ')', so parsing
        // starts after the last one: "12 (a) b) S 7" gives state S and parent 7. Zombies are left
        // out because they have already ended and would hold up the wait for children to go.
        const size_t close = text.rfind(')');
        char state = 0;
        int parent = 0;
        if (close != std::string::npos &&
            std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == self &&
            state != 'Z') {
            children.push_back(static_cast<pid_t>(std::stoi(name)));
        }
    }
    return children;
}

[[noreturn]] void StopChildrenAndExit(int signal) {
    std::fprintf(stderr, "\ninterrupted (signal %d): stopping the programs this run started\n", signal);
    std::vector<pid_t> children = Children();
    for (pid_t child : children) {
        kill(child, SIGTERM);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Lists the children afresh on each pass, so that only those still running at the deadline get
    // SIGKILL.
    while (!(children = Children()).empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (pid_t child : children) {
        kill(child, SIGKILL);
    }
    std::fflush(stdout);
    // Skips destructors and exit handlers, as other threads may still be running; hence the flush
    // by hand. SIGINT (2) gives exit code 130.
    _exit(128 + signal);
}

}  // namespace

InterruptWatch::InterruptWatch() {
    const sigset_t set = WatchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    _watcher = std::jthread([set](std::stop_token stop) {
        const timespec pause{0, 200'000'000};
        while (!stop.stop_requested()) {
            // The 200 ms timeout lets the loop notice a stop request when no signal comes.
            const int signal = sigtimedwait(&set, nullptr, &pause);
            if (signal > 0) {
                StopChildrenAndExit(signal);
            }
        }
    });
}

InterruptWatch::~InterruptWatch() {
    _watcher.request_stop();
    _watcher.join();
    const sigset_t set = WatchedSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace mp::bench
