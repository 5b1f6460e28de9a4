#include "XvfbSession.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace frontend::testing {

namespace {
constexpr int StartTimeoutMs = 10000;
constexpr const char* XvfbPath = "/usr/bin/Xvfb";
}  // namespace

XvfbSession::XvfbSession() {
    if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0') {
        _display = display;
        return;
    }
    Start();
}

// Xvfb picks the free display number itself and writes it to the -displayfd pipe once it serves.
void XvfbSession::Start() {
    if (access(XvfbPath, X_OK) != 0) {
        _whyNot = "no display and no Xvfb";
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        _whyNot = "no pipe for Xvfb";
        return;
    }
    const std::string writeFd = std::to_string(fds[1]);
    std::vector<std::string> args{XvfbPath,      "-displayfd", writeFd, "-screen", "0",
                                  "1024x768x24", "-nolisten",  "tcp",   "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Neither output stays tied to the test's: a server left behind by a crashed test must not keep
    // the test runner waiting for the end of that output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&_server, XvfbPath, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        _server = -1;
        _whyNot = "Xvfb did not start";
        return;
    }
    std::string number;
    pollfd waitFor{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&waitFor, 1, StartTimeoutMs) > 0) {
        char buffer[16];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        number.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) {
        number.pop_back();
    }
    if (number.empty()) {
        _whyNot = "Xvfb gave no display number";
        return;
    }
    _display = ":" + number;
    setenv("DISPLAY", _display.c_str(), 1);
}

XvfbSession::~XvfbSession() {
    if (_server > 0) {
        kill(_server, SIGTERM);
        int status = 0;
        waitpid(_server, &status, 0);
        unsetenv("DISPLAY");
    }
}

}  // namespace frontend::testing
