#include "game/services/TextLocalization.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/ui/Text.h"
#include "game/services/LocalizationManager.h"

namespace game {

void TextLocalization::Configure(const nlohmann::json& p) {
    _itemName = p.value("itemName", _itemName);
}

void TextLocalization::Awake() {
    auto* label = Object().GetComponent<engine::Text>();
    if (!label) {
        App().GetLog().Error("TextLocalization on " + Object().Name() + " has no text label.");
        return;
    }
    label->text = LocalizationManager::Of(App()).GetText(_itemName);
}

}  // namespace game
