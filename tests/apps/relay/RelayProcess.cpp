#include "tests/apps/relay/RelayProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace mp::test {

RelayProcess::RelayProcess(std::vector<std::string> extraArgs) {
    _log =
        std::filesystem::temp_directory_path() / ("relay-" + std::to_string(getpid()) + "-" +
                                                  std::to_string(reinterpret_cast<uintptr_t>(this)) + ".log");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::vector<std::string> args{RELAY_PROGRAM, "--bind", "127.0.0.1", "--port", "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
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
            _port = static_cast<uint16_t>(std::stoi(match[1]));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

std::string RelayProcess::Log() const {
    std::ifstream in(_log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

uint16_t RelayProcess::WorkerPort(int worker) const {
    const std::regex logged("worker-" + std::to_string(worker) + " on port ([0-9]+)");
    std::smatch match;
    const std::string text = Log();
    return std::regex_search(text, match, logged) ? static_cast<uint16_t>(std::stoi(match[1])) : 0;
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
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

}  // namespace mp::test
