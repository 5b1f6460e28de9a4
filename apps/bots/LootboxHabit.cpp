/*
 * Takes the location's lootbox while the player is inside it, pressing the action button only when
 * that box is the active interactable.
 */
#include "LootboxHabit.h"

#include "engine/ui/Button.h"
#include "engine/ui/UiQuery.h"
#include "game/economy/Lootbox.h"
#include "game/economy/LootboxSpawner.h"
#include "game/ui/GameManager.h"

namespace bots {
namespace {

bool Press(engine::Application& app, const char* path) {
    auto* button = engine::FindWidget<engine::Button>(app, path);
    return button && button->Click();
}

}  // namespace

void LootboxHabit::Step(engine::Application& app) {
    game::GameManager* menu = game::GameManager::Instance(app);
    game::LootboxSpawner* spawner = menu ? menu->GetLootboxSpawner() : nullptr;
    game::Lootbox* box = spawner ? spawner->GetLootbox() : nullptr;
    if (!box || !box->PlayerIn()) {
        return;
    }
    if (menu->ActiveInteractable() == box) {
        Press(app, "Game menu/Game/ActionButton");
    }
    // Tried on each step inside the box, whether or not the action button was just pressed, so no
    // record of an open dialog is needed; without such a button Press does nothing.
    Press(app, "Game menu/LootboxDialog/TakeButton");
}

}  // namespace bots
