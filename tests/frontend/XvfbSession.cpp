/*
 * Gives window tests an X display: an inherited DISPLAY is used as it is, and otherwise a private
 * Xvfb is started, its number read back through a pipe and put into DISPLAY for the rest of the
 * process. When that does not work, _whyNot keeps the reason. The destructor ends a server started
 * here and leaves an inherited display alone.
 */
#include "XvfbSession.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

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
    // The arguments are built before the fork, because allocating memory in the child is not
    // async-signal-safe.
    std::vector<std::string> args{XvfbPath,      "-displayfd", writeFd, "-screen", "0",
                                  "1024x768x24", "-nolisten",  "tcp",   "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const int devNull = open("/dev/null", O_RDWR);
    _server = fork();
    if (_server == 0) {
        // Only async-signal-safe calls here. The server dies with the test, even a killed one, and
        // holds none of its output open.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal will come, so the child checks
        // that it still has the same parent.
        if (getppid() != parent) {
            _exit(1);
        }
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        close(fds[0]);
        execv(XvfbPath, argv.data());
        _exit(127);
    }
    close(devNull);
    // With the parent's write end closed, read returns 0 once the server exits, instead of the
    // wait running to its timeout.
    close(fds[1]);
    if (_server < 0) {
        close(fds[0]);
        _whyNot = "Xvfb did not start";
        return;
    }
    std::string number;
    pollfd waitFor{fds[0], POLLIN, 0};
    // The number may arrive in parts, so reading goes on to the newline; the ten seconds apply to
    // each wait, not to the whole.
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
        // A later session must not take the stopped server's number for a live display.
        unsetenv("DISPLAY");
    }
}

}  // namespace frontend::testing
