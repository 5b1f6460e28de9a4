#pragma once

#include <string>

namespace frontend::testing {

// Call from a fixture's SetUp when no window can be had, then return: the test is skipped on a
// developer's machine, and fails under CI=true, where a broken display must not pass unseen.
void SkipOrFailWithoutWindow(const std::string& why);

}  // namespace frontend::testing
