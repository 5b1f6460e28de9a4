/*
 * Finds the named characters once in Awake and, on each Show, hides them all before revealing a
 * random one.
 */
#include "game/economy/LootBoxCharacterViewManager.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"

namespace game {

void LootBoxCharacterViewManager::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"charsView", _charNames}});
}

void LootBoxCharacterViewManager::Awake() {
    for (const std::string& name : _charNames) {
        if (engine::GameObject* view = App().Find(name)) {
            _charsView.emplace_back(view);
        }
    }
}

void LootBoxCharacterViewManager::Show(bool show) {
    std::vector<engine::GameObject*> views;
    // Characters destroyed since Awake are left out, so the draw cannot land on a missing one.
    for (const auto& view : _charsView) {
        if (view) {
            views.push_back(view.Get());
        }
    }
    if (views.empty()) {
        return;
    }
    // Hiding every view first keeps two from showing together, and is all that Show(false) does.
    for (engine::GameObject* view : views) {
        view->SetActive(false);
    }
    if (show) {
        views[static_cast<std::size_t>(App().Rng().Range(0, static_cast<int>(views.size())))]->SetActive(
            true);
    }
}

}  // namespace game
