/*
 * Shows a hint object until the local avatar has moved far enough, then records that in the
 * preferences. Start reads the preference and decides whether to show the hint; Update waits for
 * the avatar, notes where it first stood and measures from there; Finish hides the hint and stores
 * the result.
 */
#include "game/ui/ControlsHint.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Preferences.h"
#include "engine/scene/Property.h"
#include "game/core/Linker.h"

namespace game {

void ControlsHint::Configure(const nlohmann::json& properties) {
    engine::ReadProperties(properties,
                           {{"hint", _hintPath}, {"moveDistance", _moveDistance, engine::Positive}});
}

void ControlsHint::Start() {
    engine::Transform* hint = GetTransform().Find(_hintPath);
    _hint = hint ? &hint->Owner() : nullptr;
    _showing = App().Prefs().GetInt(ShownKey, 0) != 1;
    if (_hint) {
        _hint->SetActive(_showing);
    }
}

void ControlsHint::Update(float) {
    if (!_showing) {
        return;
    }
    const Linker* linker = App().Services().Get<Linker>();
    const engine::Transform* player = linker ? linker->PlayerTransform() : nullptr;
    if (!player) {
        // The avatar may not exist yet, so the hint stays up and the measurement begins in the
        // first frame that finds one.
        return;
    }
    if (!_startPosition) {
        _startPosition = player->Position();
    }
    const glm::vec3 moved = player->Position() - *_startPosition;
    // Height is left out, so falling or jumping does not count. This is the straight distance from
    // the start, not the path walked: 1.2 along x and 1.0 along z give about 1.56, enough for the
    // default of 1.5.
    if (glm::length(glm::vec2(moved.x, moved.z)) >= _moveDistance) {
        Finish();
    }
}

void ControlsHint::Finish() {
    _showing = false;
    if (_hint) {
        _hint->SetActive(false);
    }
    App().Prefs().SetInt(ShownKey, 1);
    App().Prefs().Save();
}

}  // namespace game
