/*
 * Starts the relay in the constructor, ends it in the destructor, and offers its port and log text
 * in between. The constructor blocks while it polls the log file for the listening line, for at
 * most five seconds; Port stays 0 if the line never came, so a test has to check it first. A
 * separate function reads the memory of the calling process, not the relay's.
 */
#pragma once

// The relay program on a free loopback port with options of a test's choosing, stopped with the test.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace mp::test {

class RelayProgram {
public:
    explicit RelayProgram(std::vector<std::string> options = {}) {
        _log = std::filesystem::temp_directory_path() /
               ("relay-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()) + ".log");
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        // Port 0 lets the kernel pick a free one, so the real number has to be read from the log.
        std::vector<std::string> args{RELAY_PROGRAM, "--bind", "127.0.0.1", "--port", "0"};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args) {
            // These point into the strings of args, which must not change or go away before the
            // spawn.
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        // The child inherits the environment of the test process as it is.
        if (posix_spawn(&_pid, RELAY_PROGRAM, &files, nullptr, argv.data(), environ) != 0) {
            _pid = 0;
        }
        posix_spawn_file_actions_destroy(&files);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
        // A failed spawn leaves _pid at 0 and skips the wait altogether.
        while (_pid != 0 && _port == 0 && std::chrono::steady_clock::now() < deadline) {
            std::smatch match;
            const std::string text = Log();
            if (std::regex_search(text, match, listening)) {
                _port = static_cast<uint16_t>(std::stoi(match[1]));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~RelayProgram() {
        if (_pid != 0) {
            kill(_pid, SIGTERM);
            // Waits for the exit, so the relay no longer writes to the log when it is removed.
            waitpid(_pid, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove(_log, ignored);
    }
    RelayProgram(const RelayProgram&) = delete;
    RelayProgram& operator=(const RelayProgram&) = delete;

    uint16_t Port() const { return _port; }
    std::string Log() const {
        std::ifstream in(_log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t _pid = 0;
    uint16_t _port = 0;
    std::filesystem::path _log;
};

// The memory this process holds now, in kB.
inline long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // Reads the number between the label and the unit; -1 means that the file or the line
            // was not there.
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

}  // namespace mp::test
