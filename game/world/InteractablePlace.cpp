/*
 * Turns trigger events of the local avatar into an action button and its press into an
 * interaction. Entering sets IsPlayerIn and shows the button, leaving undoes both, and Interact
 * runs only in between.
 */
#include "game/world/InteractablePlace.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Property.h"
#include "game/world/IActionButtonHost.h"
#include "game/world/Ownership.h"

namespace game {

void InteractablePlace::Configure(const nlohmann::json& properties) {
    engine::ReadProperties(properties, {{"playerTag", _playerTag}});
}

bool InteractablePlace::IsMine(engine::GameObject& object) {
    return IsLocallyOwned(object);
}

void InteractablePlace::Interact() {
    if (IsPlayerIn) {
        OnInteraction();
    }
}

void InteractablePlace::OnInteraction() {
    // IsPlayerIn stays true, so the button comes back only after leaving and entering again,
    // unless an override shows it.
    ShowUI(false);
}

void InteractablePlace::OnPlayerEnter() {
    IsPlayerIn = true;
    ShowUI(true);
}

void InteractablePlace::OnPlayerExit() {
    IsPlayerIn = false;
    ShowUI(false);
}

void InteractablePlace::ShowUI(bool show) {
    auto* host = App().Services().Get<IActionButtonHost>();
    if (!host) {
        return;
    }
    if (show) {
        host->ShowActionButton(*this);
    } else {
        host->HideActionButton(*this);
    }
}

bool InteractablePlace::Counts(engine::Collider& other) const {
    // The ownership test keeps other players' avatars, which may carry the same tag, from
    // switching this player's button.
    return IsAvailable && other.Object().CompareTag(_playerTag) && IsMine(other.Object());
}

void InteractablePlace::OnTriggerEnter(engine::Collider& other) {
    // A second collider of the same avatar entering does not run OnPlayerEnter again.
    if (!IsPlayerIn && Counts(other)) {
        OnPlayerEnter();
    }
}

void InteractablePlace::OnTriggerExit(engine::Collider& other) {
    if (IsPlayerIn && Counts(other)) {
        OnPlayerExit();
    }
}

}  // namespace game
