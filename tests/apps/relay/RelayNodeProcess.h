#pragma once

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

// The relay program on loopback, on a port of its own choice, with the test's options; killed with
// the test, or earlier as a crash would end it.
class RelayNodeProcess {
public:
    RelayNodeProcess(std::filesystem::path log, std::vector<std::string> options)
        : _log(std::move(log)), _options(std::move(options)) {}
    RelayNodeProcess(const RelayNodeProcess&) = delete;
    RelayNodeProcess& operator=(const RelayNodeProcess&) = delete;
    ~RelayNodeProcess() { Kill(); }

    // False when it does not listen within 10 s; Log() tells why.
    bool Start() {
        std::vector<std::string> args{RELAY_PROGRAM, "--bind", "127.0.0.1", "--port", "0"};
        args.insert(args.end(), _options.begin(), _options.end());
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        const bool spawned = posix_spawn(&_pid, RELAY_PROGRAM, &files, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&files);
        if (!spawned) {
            _pid = -1;
            return false;
        }
        const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::smatch match;
            const std::string text = Log();
            if (std::regex_search(text, match, listening)) {
                _port = static_cast<uint16_t>(std::stoi(match[1]));
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // As a crash: nothing is told to the peers or the directory.
    void Kill() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
            _pid = -1;
        }
    }
    uint16_t Port() const { return _port; }
    std::string Log() const {
        std::ifstream in(_log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path _log;
    std::vector<std::string> _options;
    pid_t _pid = -1;
    uint16_t _port = 0;
};
