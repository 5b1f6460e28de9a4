/*
 * Ties the panel's visibility to the menu camera and the stored boxes. Showing turns the camera to
 * the boxes, refreshes their views and then sends in the box to open; hiding starts both on their
 * way back before the base panel closes. The camera and the box manager are looked up at each call
 * and skipped when absent.
 */
#include "game/economy/LootboxPanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/economy/LootboxManager.h"
#include "game/ui/UiLinks.h"
#include "game/world/CamPositionController.h"

namespace game {

void LootboxPanel::Configure(const nlohmann::json& p) {
    PanelBase::Configure(p);
    engine::ReadProperties(p, {{"closeButton", _closeButtonPath}});
}

void LootboxPanel::Awake() {
    PanelBase::Awake();
    if (!_closeButtonPath.empty()) {
        BindButton(*this, _closeButtonPath, [this] { Hide(); });
    }
}

void LootboxPanel::Show() {
    PanelBase::Show();
    if (CamPositionController* camera = CamPositionController::Instance(App())) {
        camera->SetLootboxPosition();
    }
    if (LootboxManager* boxes = LootboxManager::Instance(App())) {
        boxes->CheckLootboxes();
        boxes->GetLootbox();
    }
}

void LootboxPanel::Hide() {
    if (CamPositionController* camera = CamPositionController::Instance(App())) {
        camera->SetDefaultPosition();
    }
    if (LootboxManager* boxes = LootboxManager::Instance(App())) {
        boxes->HideLootBox();
    }
    PanelBase::Hide();
}

}  // namespace game
