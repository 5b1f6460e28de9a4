/*
 * Keeps two copies of each input: the fed state, which the feeding methods change at once, and the
 * frame's view, which the getters read. BeginFrame is the only place where the first is copied to
 * the second, so feeding during a frame does not change what that frame's readers see.
 */
#include "engine/input/InputState.h"

#include <utility>

#include "engine/app/Application.h"

namespace engine {

namespace {
template <typename Map>
auto& Entry(Map& map, std::string_view name) {
    // The maps compare with std::less<>, so the search works on the view itself and a string is
    // built only for a new name.
    auto it = map.find(name);
    if (it == map.end()) {
        it = map.emplace(std::string(name), typename Map::mapped_type{}).first;
    }
    return it->second;
}

template <typename Map>
const typename Map::mapped_type* Lookup(const Map& map, std::string_view name) {
    // Reading must not create entries, so an unknown name gives null, which the getters turn into
    // 0 or false.
    const auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}
}  // namespace

InputState& InputState::Of(Application& app) {
    return app.OwnedFrameSystem<InputState>([] { return std::make_unique<InputState>(); });
}

float InputState::GetAxis(std::string_view name) const {
    const Axis* axis = Lookup(_axes, name);
    return axis ? axis->value : 0.0f;
}

bool InputState::GetButton(std::string_view name) const {
    const Button* button = Lookup(_buttons, name);
    return button && button->held;
}

bool InputState::GetButtonDown(std::string_view name) const {
    const Button* button = Lookup(_buttons, name);
    return button && button->down;
}

bool InputState::GetButtonUp(std::string_view name) const {
    const Button* button = Lookup(_buttons, name);
    return button && button->up;
}

void InputState::SetAxis(std::string_view name, float value) {
    Entry(_axes, name).fed = value;
}

void InputState::PressButton(std::string_view name) {
    Button& button = Entry(_buttons, name);
    // Only a change counts: repeated presses of a held button, as from key repeat, raise no second
    // down edge.
    if (!button.fedHeld) {
        button.fedHeld = true;
        button.pressedSinceFrame = true;
    }
}

void InputState::ReleaseButton(std::string_view name) {
    Button& button = Entry(_buttons, name);
    if (button.fedHeld) {
        button.fedHeld = false;
        button.releasedSinceFrame = true;
    }
}

void InputState::ReleaseAll() {
    for (auto& entry : _buttons) {
        // Buttons already up are skipped, or they would report an up edge nobody caused.
        if (entry.second.fedHeld) {
            entry.second.fedHeld = false;
            entry.second.releasedSinceFrame = true;
        }
    }
    for (auto& entry : _axes) {
        entry.second.fed = 0;
    }
}

void InputState::BeginFrame(Application&) {
    for (auto& entry : _buttons) {
        Button& button = entry.second;
        button.held = button.fedHeld;
        // Reading an edge also clears it, which limits it to one frame. A press and release
        // between two frames gives held false, down true and up true.
        button.down = std::exchange(button.pressedSinceFrame, false);
        button.up = std::exchange(button.releasedSinceFrame, false);
    }
    for (auto& entry : _axes) {
        // fed is not reset, so an axis keeps its value over later frames until it is fed again or
        // ReleaseAll zeroes it.
        entry.second.value = entry.second.fed;
    }
}

}  // namespace engine
