/*
 * Spawns the relay executable and learns its port by searching its log, since port 0 leaves the
 * choice to the system. The constructor blocks until the port is found or about five seconds pass,
 * so a test should check Port() before connecting. The destructor ends the process before it
 * deletes the log.
 */
#pragma once

// The relay program on a free loopback port for one test, stopped with it. Its output goes to a log
// file the test can read; RELAY_PROGRAM names the executable.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

class RelayProcess {
public:
    explicit RelayProcess(const std::string& name) {
        _log = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()) + ".log");
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // Standard error is then duplicated from standard output, so both share one file and one
        // write position.
        posix_spawn_file_actions_addopen(&files, 1, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        std::vector<std::string> args{RELAY_PROGRAM, "--bind", "127.0.0.1", "--port", "0"};
        // These pointers refer into the strings of args, which must stay alive and unchanged until
        // the spawn; the null entry ends the list.
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, RELAY_PROGRAM, &files, nullptr, argv.data(), environ) != 0) {
            _pid = 0;
        }
        posix_spawn_file_actions_destroy(&files);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
        while (_pid != 0 && _port == 0 && std::chrono::steady_clock::now() < deadline) {
            std::smatch match;
            const std::string text = Log();
            if (std::regex_search(text, match, listening)) {
                _port = static_cast<std::uint16_t>(std::stoi(match[1]));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~RelayProcess() {
        // Zero marks a failed spawn; kill() with pid 0 would signal the test's own process group.
        if (_pid != 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove(_log, ignored);
    }
    RelayProcess(const RelayProcess&) = delete;
    RelayProcess& operator=(const RelayProcess&) = delete;

    std::uint16_t Port() const { return _port; }  // 0 when it did not start listening
    // Opens the file afresh on each call, so it returns what has been written so far, or an empty
    // string when the file cannot be opened.
    std::string Log() const {
        std::ifstream in(_log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t _pid = 0;
    std::uint16_t _port = 0;
    std::filesystem::path _log;
};

}  // namespace testsupport
