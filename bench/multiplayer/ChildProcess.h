#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace mp::bench {

// A program the driver started, with its standard input and output as pipes (or its output into a
// log file). Stopped with SIGTERM, then SIGKILL, when destroyed.
class ChildProcess {
public:
    struct Launch {
        std::vector<std::string> argv;         // argv[0] is the program's path
        std::vector<std::string> environment;  // NAME=value added to the driver's own
        std::optional<std::string> logPath;    // standard output and error into this file
        bool pipes = false;                    // standard input and output as pipes
        // A session of its own, and with it a scheduling group of its own where the kernel groups each
        // session's processes: a server then does not share one group's processor time with the load.
        bool ownSession = false;
        std::string cores{};  // the cores it may run on, as "0-1,4"; empty: the driver's
    };

    explicit ChildProcess(const Launch& launch);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Running() const { return _pid > 0 && !_exitStatus; }
    pid_t Pid() const { return _pid; }
    void WriteLine(const std::string& line);
    // Complete lines of its output since the last call, without waiting.
    std::vector<std::string> ReadLines();
    // SIGTERM, then waits up to graceSeconds before SIGKILL. The wait status, as waitpid gives it.
    int Stop(double graceSeconds);
    // Whether it ended by itself; reaps it if so.
    bool Exited();

private:
    pid_t _pid = -1;
    int _stdinFd = -1;
    int _stdoutFd = -1;
    std::string _pending;
    std::optional<int> _exitStatus;
};

// Readings of /proc for a process of this machine.
struct ThreadCpu {
    int tid = 0;
    std::string name;
    double seconds = 0;  // user and system time so far
};
double ProcessCpuSeconds(pid_t pid);  // all threads, user and system; 0 when gone
std::vector<ThreadCpu> ThreadsCpu(pid_t pid);
double ResidentMb(pid_t pid);      // VmRSS
double PeakResidentMb(pid_t pid);  // VmHWM

}  // namespace mp::bench
