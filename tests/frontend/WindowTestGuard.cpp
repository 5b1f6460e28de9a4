/*
 * Turns a missing display or a failed window into a skipped test, or into a failure when CI is
 * exactly "true", and hands out the window otherwise.
 */
#include "WindowTestGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <variant>

namespace frontend::testing {

void SkipOrFailWithoutWindow(const std::string& why) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") {
        GTEST_FAIL() << why << " (window tests must run under CI)";
    }
    GTEST_SKIP() << why;
}

std::unique_ptr<Window> OpenTestWindow(const XvfbSession& display, const WindowOptions& options) {
    if (!display.Available()) {
        SkipOrFailWithoutWindow("no display for window tests: " + display.WhyNot());
        return nullptr;
    }
    auto opened = Window::Open(options);
    // Open returns either the window or the reason it failed as text; past this check it holds the
    // window.
    if (auto* reason = std::get_if<std::string>(&opened)) {
        SkipOrFailWithoutWindow("no OpenGL 3.3 window on display " + display.Display() + ": " + *reason);
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<Window>>(opened));
}

}  // namespace frontend::testing
