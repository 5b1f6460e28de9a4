#pragma once

#include <sys/types.h>
#include <string>

namespace frontend::testing {

// A display for window tests: the one in DISPLAY when set, else a private Xvfb started on a free
// display number and stopped again on destruction.
class XvfbSession {
public:
    XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;
    ~XvfbSession();

    bool Available() const { return !_display.empty(); }
    const std::string& Display() const { return _display; }
    const std::string& WhyNot() const { return _whyNot; }

private:
    void Start();

    std::string _display;
    std::string _whyNot;
    pid_t _server = -1;
};

}  // namespace frontend::testing
