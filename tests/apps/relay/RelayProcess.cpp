/*
 * Runs the relay as a child process with its output sent to a temporary file, and learns its port,
 * workers and rooms by searching that file. Construction and Restart both go through Start, which
 * spawns the child and then polls the log for the listening line; a start that fails is killed and
 * reaped before the next attempt. _pid ties the methods together: nonzero means a child that still
 * has to be reaped, and Kill and WaitUntilListening set it back to 0 once they have done so. The
 * log queries reread the whole file on every call.
 */
#include "tests/apps/relay/RelayProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string_view>
#include <thread>

extern char** environ;

namespace mp::test {
namespace {

constexpr int kStartAttempts = 5;
constexpr char kAppKeyVariable[] = "RELAY_APP_KEY=";

// The environment of this process without an app key of its own, and with appKey when it is set.
std::vector<std::string> RelayEnvironment(const std::string& appKey) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        // The prefix ends in the equals sign, so a variable whose name merely starts the same,
        // such as RELAY_APP_KEY_X=1, is kept.
        if (std::string_view(*e).rfind(kAppKeyVariable, 0) != 0) {
            env.emplace_back(*e);
        }
    }
    if (!appKey.empty()) {
        env.push_back(kAppKeyVariable + appKey);
    }
    return env;
}

// The pointers lead into the strings of texts, which must therefore outlive the result and stay
// unchanged. The closing nullptr marks the end of the array for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& t : texts) {
        pointers.push_back(t.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

RelayProcess::RelayProcess(std::vector<std::string> extraArgs, RelayStartup startup)
    : _args(std::move(extraArgs)), _startup(std::move(startup)) {
    // The process id and the object's address keep the logs of test processes running side by
    // side, and of relays alive in one process, apart.
    _log =
        std::filesystem::temp_directory_path() / ("relay-" + std::to_string(getpid()) + "-" +
                                                  std::to_string(reinterpret_cast<uintptr_t>(this)) + ".log");
    std::mt19937 pick(std::random_device{}());
    // A restartable relay tries another random port each time. _port is set only by a successful
    // start, so it ends the loop, and it stays 0 after five failures.
    for (int attempt = 0; attempt < kStartAttempts && _port == 0; ++attempt) {
        // Below 32768, with room for the workers' ports in a row above the front's.
        const uint16_t port = _startup.restartable
                                  ? static_cast<uint16_t>(std::uniform_int_distribution(20000, 31000)(pick))
                                  : 0;
        Start(port);
    }
}

RelayProcess::~RelayProcess() {
    if (_pid != 0) {
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove(_log, ignored);
}

bool RelayProcess::Restart() {
    Kill();
    // Kill clears _pid but leaves _port, so the old port is still known here.
    const uint16_t port = _port;
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        if (Start(port)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // another socket may hold it a while
    }
    return false;
}

bool RelayProcess::Start(uint16_t port) {
    if (Spawn(port) && WaitUntilListening()) {
        return true;
    }
    // Covers a relay that runs but logged no port in time; if it has already exited, _pid is 0 and
    // this does nothing.
    Kill();
    return false;
}

bool RelayProcess::Spawn(uint16_t port) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Truncating matters on a restart: the listening line of the previous run would otherwise pass
    // for the new one's.
    posix_spawn_file_actions_addopen(&files, 1, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::vector<std::string> args{RELAY_PROGRAM, "--bind", "127.0.0.1", "--port", std::to_string(port)};
    args.insert(args.end(), _args.begin(), _args.end());
    std::vector<std::string> env = RelayEnvironment(_startup.appKey);
    const std::vector<char*> argv = Pointers(args);
    const std::vector<char*> envp = Pointers(env);
    if (posix_spawn(&_pid, RELAY_PROGRAM, &files, nullptr, argv.data(), envp.data()) != 0) {
        // The pid is unspecified after a failed spawn, and Kill and the destructor would signal
        // whatever it held.
        _pid = 0;
    }
    posix_spawn_file_actions_destroy(&files);
    return _pid != 0;
}

// Until the relay logs its front's port; false when it exits first (a port taken) or after 5 s.
bool RelayProcess::WaitUntilListening() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    while (std::chrono::steady_clock::now() < deadline) {
        std::smatch match;
        const std::string text = Log();
        if (std::regex_search(text, match, listening)) {
            _port = static_cast<uint16_t>(std::stoi(match[1]));
            return true;
        }
        // A match here also reaps the child, so _pid must be cleared: the system may give that
        // number to another process.
        if (waitpid(_pid, nullptr, WNOHANG) == _pid) {
            _pid = 0;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string RelayProcess::Log() const {
    std::ifstream in(_log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t RelayProcess::LogCount(const std::string& what) const {
    std::ifstream in(_log);
    size_t count = 0;
    for (std::string line; std::getline(in, line);) {
        count += line.find(what) != std::string::npos ? 1 : 0;
    }
    return count;
}

uint16_t RelayProcess::WorkerPort(int worker) const {
    // The text after the number keeps worker 1 from matching the line of worker-12.
    const std::regex logged("worker-" + std::to_string(worker) + " on port ([0-9]+)");
    std::smatch match;
    const std::string text = Log();
    return std::regex_search(text, match, logged) ? static_cast<uint16_t>(std::stoi(match[1])) : 0;
}

std::map<std::string, std::string> RelayProcess::WorkerOfRooms() const {
    std::map<std::string, std::string> workers;
    const std::regex created("\\[relay/(worker-[0-9]+)\\] Room (\\S+) created");
    const std::string text = Log();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), created); it != std::sregex_iterator();
         ++it) {
        // A room name that was created more than once ends up with the worker of its last
        // creation.
        workers[(*it)[2]] = (*it)[1];
    }
    return workers;
}

void RelayProcess::Kill() {
    if (_pid != 0) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
        _pid = 0;
    }
}

long RelayProcess::PeakKb() const {
    std::ifstream status("/proc/" + std::to_string(_pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // stol skips the blanks after the label and stops before the unit. After Kill the path
            // is /proc/0/status, which does not exist, so the result is -1.
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

}  // namespace mp::test
