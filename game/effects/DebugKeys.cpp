/*
 * Turns a letter into its button name, 'L' into "Key L", and asks the input state about it.
 */
#include "game/effects/DebugKeys.h"

#include "engine/input/InputState.h"

namespace game {

bool DebugKeyDown(engine::Application& app, char upperCaseLetter) {
    if constexpr (!DebugKeysEnabled) {
        return false;
    }
    return engine::InputState::Of(app).GetButtonDown(std::string("Key ") + upperCaseLetter);
}

}  // namespace game
