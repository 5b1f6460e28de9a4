#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A redis-server of the test's own: loopback, a free port, a temporary folder, nothing saved to disk
// unless asked.
// Stopped, and its folder removed, when the object goes.
class RedisServerProcess {
public:
    RedisServerProcess()
        : _folder(std::filesystem::temp_directory_path() / ("redis-test-" + std::to_string(::getpid()) + "-" +
                                                            std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(_folder);
    }
    RedisServerProcess(const RedisServerProcess&) = delete;
    RedisServerProcess& operator=(const RedisServerProcess&) = delete;
    ~RedisServerProcess() {
        Stop();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    // Before Start: what it holds is saved when it stops and loaded when it starts again, as a Redis
    // with persistence does, so a restart within the entries' time-to-live keeps them.
    void KeepDataOverRestarts() { _keepsData = true; }
    // Starts on a free port (or the one it had, after Stop). False when it is not ready within 5 s;
    // the reason is in Log().
    bool Start(const std::string& password = "") {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (_port == 0 || attempt > 0) {
                _port = FreePort();
            }
            if (Spawn(password) && WaitUntilReady()) {
                return true;
            }
            Stop();
        }
        return false;
    }
    void Stop() {
        if (_pid <= 0) {
            return;
        }
        ::kill(_pid, SIGTERM);
        ::kill(_pid, SIGCONT);  // a paused server takes the signal only once it runs again
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(_pid, nullptr, WNOHANG) == _pid) {
                _pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
    // Stops and lets go on the process, as a hung server or one behind a lost network: connections are
    // still taken by the kernel, commands are not answered.
    void Pause() { ::kill(_pid, SIGSTOP); }
    void Resume() { ::kill(_pid, SIGCONT); }
    uint16_t Port() const { return _port; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(_port); }
    std::string Log() const {
        std::ifstream in(LogPath());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    static uint16_t FreePort() {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        uint16_t port = 0;
        if (::bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port = ntohs(address.sin_port);
        }
        ::close(probe);
        return port;
    }
    std::filesystem::path LogPath() const { return _folder / "redis.log"; }
    bool Spawn(const std::string& password) {
        std::filesystem::remove(LogPath());
        const std::string save = _keepsData ? "3600 1" : "";  // seconds and changes: a save at the stop
        std::vector<std::string> args{
            "redis-server",   "--port",    std::to_string(_port), "--bind",      "127.0.0.1",
            "--save",         save,        "--appendonly",        "no",          "--dir",
            _folder.string(), "--logfile", LogPath().string(),    "--daemonize", "no"};
        if (!password.empty()) {
            args.insert(args.end(), {"--requirepass", password});
        }
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        return ::posix_spawnp(&_pid, "redis-server", nullptr, nullptr, argv.data(), environ) == 0;
    }
    bool WaitUntilReady() {
        for (int i = 0; i < 500; ++i) {
            if (Log().find("Ready to accept connections") != std::string::npos) {
                return true;
            }
            if (::waitpid(_pid, nullptr, WNOHANG) == _pid) {
                _pid = -1;
                return false;  // it stopped: the port was taken after all
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::filesystem::path _folder;
    pid_t _pid = -1;
    uint16_t _port = 0;
    bool _keepsData = false;
};

}  // namespace testsupport
