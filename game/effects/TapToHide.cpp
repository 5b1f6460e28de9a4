/*
 * Hooks the object's Button in Awake so that a click deactivates the object; showing it again is
 * up to other code.
 */
#include "game/effects/TapToHide.h"

#include "engine/app/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace game {

void TapToHide::Awake() {
    auto* button = Object().GetComponent<engine::Button>();
    if (!button) {
        App().GetLog().Error("TapToHide on " + Object().Name() + " has no button to take the press.");
        return;
    }
    button->onClick.AddListener(this, [this] { Object().SetActive(false); });
}

}  // namespace game
