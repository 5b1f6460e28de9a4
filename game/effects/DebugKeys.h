#pragma once

#include <string>

namespace engine {
class Application;
}

namespace game {

// Keys for testing effects by hand. The window feeds every letter key as the button "Key " + the
// upper-case letter; only debug builds read them.
constexpr bool DebugKeysEnabled =
#ifdef NDEBUG
    false;
#else
    true;
#endif

// True in the frame the letter's key went down, in debug builds only.
bool DebugKeyDown(engine::Application& app, char upperCaseLetter);

}  // namespace game
