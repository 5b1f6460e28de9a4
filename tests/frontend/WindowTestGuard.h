#pragma once

#include <memory>
#include <string>

#include "frontend/Window.h"
#include "frontend/XvfbSession.h"

namespace frontend::testing {

// Call from a fixture's SetUp when no window can be had, then return: the test is skipped on a
// developer's machine, and fails under CI=true, where a broken display must not pass unseen.
void SkipOrFailWithoutWindow(const std::string& why);

// A window test's window on the given display, or null after SkipOrFailWithoutWindow told why
// there is none; the fixture's SetUp returns on null.
std::unique_ptr<Window> OpenTestWindow(const XvfbSession& display, const WindowOptions& options);

}  // namespace frontend::testing
