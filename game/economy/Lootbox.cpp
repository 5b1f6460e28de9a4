/*
 * Links the box in the location to its dialog: both the interaction and the player's exit run the
 * base class's handling first, then ask GameManager to open or close the panel. Without a
 * GameManager only the base handling happens.
 */
#include "game/economy/Lootbox.h"

#include "engine/animation/Animator.h"
#include "engine/app/Application.h"
#include "game/ui/GameManager.h"

namespace game {

void Lootbox::OnInteraction() {
    InteractablePlace::OnInteraction();
    if (GameManager* menu = GameManager::Instance(App())) {
        menu->ShowLootboxPanel();
    }
}

void Lootbox::OnPlayerExit() {
    InteractablePlace::OnPlayerExit();
    if (GameManager* menu = GameManager::Instance(App())) {
        menu->HideLootboxPanel();
    }
}

void Lootbox::Destroy() {
    if (IsPlayerIn) {
        IsPlayerIn = false;
        ShowUI(false);  // the box goes without a trigger exit
    }
    App().Destroy(Object());
}

void Lootbox::Open() {
    if (auto* animator = Object().GetComponent<engine::Animator>()) {
        animator->SetTrigger("Open");
    }
}

}  // namespace game
