/*
 * Starts a program with posix_spawnp, talks to it line by line over pipes, stops it, and reads its
 * processor time and memory from /proc. The constructor prepares file actions, arguments,
 * environment, signal mask and cores before the spawn, then keeps the driver's two pipe ends.
 * Exited and Stop share the stored wait status, which marks the process as reaped. The /proc
 * readers take a bare pid and do not depend on the class.
 */
#include "bench/multiplayer/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench/multiplayer/CoreList.h"

extern char** environ;

namespace mp::bench {

ChildProcess::ChildProcess(const Launch& launch) {
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (launch.pipes && pipe(in) == 0 && pipe(out) == 0) {
        // File actions run in the child in the order added, so the pipe ends are copied onto
        // standard input and output before the originals are closed.
        posix_spawn_file_actions_adddup2(&files, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1]}) {
            posix_spawn_file_actions_addclose(&files, fd);
        }
    }
    if (launch.logPath) {
        const int flags = O_WRONLY | O_CREAT | O_TRUNC;
        if (!launch.pipes) {
            posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, launch.logPath->c_str(), flags, 0600);
            // Sharing one opened file keeps a single write position, so output and errors follow
            // each other instead of overwriting. With pipes, standard output carries the lines for
            // ReadLines and the log gets the errors alone.
            posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&files, STDERR_FILENO, launch.logPath->c_str(), flags, 0600);
        }
    }
    std::vector<std::string> args = launch.argv;
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    env.insert(env.end(), launch.environment.begin(), launch.environment.end());
    std::vector<char*> envp;
    // Pointers are taken once the vector is complete, since a growing vector moves its strings and
    // would leave earlier pointers dangling.
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The driver may block signals for a watcher thread of its own; its programs must still hear them.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGMASK |
                                                             (launch.ownSession ? POSIX_SPAWN_SETSID : 0)));
    const ScopedCoreAffinity affinity(launch.cores);  // the child inherits the spawning thread's cores
    // A failed start leaves the pid at -1, so Running is false, Exited is true and Stop returns -1
    // without signalling anything.
    if (posix_spawnp(&_pid, argv[0], &files, &attributes, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "could not start %s\n", argv[0]);
        _pid = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (launch.pipes && out[0] >= 0) {
        // The child has its own copies of these ends. Were the driver to keep them too, a pipe
        // would stay open after the child is gone and its end would never be noticed.
        close(in[0]);
        close(out[1]);
        _stdinFd = in[1];
        _stdoutFd = out[0];
        // Without this, ReadLines would block as soon as the pipe is empty.
        fcntl(_stdoutFd, F_SETFL, O_NONBLOCK);
        // Programs started later must not inherit these ends: a stray copy of the writing end
        // would keep this child from seeing the end of its input.
        fcntl(_stdinFd, F_SETFD, FD_CLOEXEC);
        fcntl(_stdoutFd, F_SETFD, FD_CLOEXEC);
    }
}

ChildProcess::~ChildProcess() {
    if (_pid > 0 && !_exitStatus) {
        Stop(5);
    }
    for (int fd : {_stdinFd, _stdoutFd}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void ChildProcess::WriteLine(const std::string& line) {
    if (_stdinFd < 0) {
        return;
    }
    const std::string text = line + "\n";
    for (size_t done = 0; done < text.size();) {
        // A pipe may take part of the text, so the loop goes on from the first byte not yet
        // written.
        const ssize_t n = write(_stdinFd, text.data() + done, text.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

std::vector<std::string> ChildProcess::ReadLines() {
    std::vector<std::string> lines;
    if (_stdoutFd < 0) {
        return lines;
    }
    char buffer[65536];
    // An empty pipe gives -1 and a closed one 0; either ends the loop.
    for (ssize_t n; (n = read(_stdoutFd, buffer, sizeof buffer)) > 0;) {
        _pending.append(buffer, static_cast<size_t>(n));
    }
    // An unfinished line waits for the next call: after "ab\ncd", "ab" is returned and "cd" stays
    // pending until its newline arrives.
    for (size_t end; (end = _pending.find('\n')) != std::string::npos;) {
        lines.push_back(_pending.substr(0, end));
        _pending.erase(0, end + 1);
    }
    return lines;
}

bool ChildProcess::Exited() {
    // Once reaped, the pid must not be waited for again, as the kernel may give it to another
    // process.
    if (_pid <= 0 || _exitStatus) {
        return true;
    }
    int status = 0;
    if (waitpid(_pid, &status, WNOHANG) == _pid) {
        _exitStatus = status;
        return true;
    }
    return false;
}

// Can be called again after the process has ended: it then returns the stored status without
// sending a signal.
int ChildProcess::Stop(double graceSeconds) {
    if (_pid <= 0) {
        return -1;
    }
    if (!Exited()) {
        kill(_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<int>(graceSeconds * 1000));
        while (!Exited() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!Exited()) {
            kill(_pid, SIGKILL);
            int status = 0;
            // This wait may block, because SIGKILL cannot be caught or ignored.
            waitpid(_pid, &status, 0);
            _exitStatus = status;
        }
    }
    return *_exitStatus;
}

namespace {

// User and system time of one /proc stat file, fields 14 and 15 after the name in parentheses.
double StatCpuSeconds(const std::string& path, std::string* name) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t open = text.find('(');
    // The last parenthesis is sought because a program's name may itself contain one.
    const size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) {
        return 0;
    }
    if (name != nullptr) {
        *name = text.substr(open + 1, close - open - 1);
    }
    // Skips the parenthesis and the space after it, so reading starts at field 3 and the loop
    // drops fields 3 to 13. Times are in clock ticks: 150 user and 50 system at 100 ticks a second
    // make 2 seconds.
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) {
        fields >> skip;
    }
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double StatusMb(pid_t pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) {
            // The number is in kB and stod ignores the spaces before it and the unit after it, so
            // 20480 kB becomes 20.
            return std::stod(line.substr(std::strlen(key))) / 1024.0;
        }
    }
    return 0;
}

}  // namespace

double ProcessCpuSeconds(pid_t pid) {
    return StatCpuSeconds("/proc/" + std::to_string(pid) + "/stat", nullptr);
}

std::vector<ThreadCpu> ThreadsCpu(pid_t pid) {
    std::vector<ThreadCpu> threads;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        ThreadCpu thread;
        thread.tid = std::atoi(entry.path().filename().c_str());
        thread.seconds = StatCpuSeconds(entry.path() / "stat", &thread.name);
        threads.push_back(thread);
    }
    return threads;
}

double ResidentMb(pid_t pid) {
    return StatusMb(pid, "VmRSS:");
}

double PeakResidentMb(pid_t pid) {
    return StatusMb(pid, "VmHWM:");
}

}  // namespace mp::bench
