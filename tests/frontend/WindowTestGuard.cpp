#include "WindowTestGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace frontend::testing {

void SkipOrFailWithoutWindow(const std::string& why) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") {
        GTEST_FAIL() << why << " (window tests must run under CI)";
    }
    GTEST_SKIP() << why;
}

}  // namespace frontend::testing
