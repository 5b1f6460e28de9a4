/*
 * Fills and lights one slot of the strip. The child objects are looked up by path on first use, so
 * the setters do not depend on an earlier set-up call, and a child that was not found is skipped.
 * MakeSound holds a latch that Reset opens again for the next spin.
 */
#include "game/economy/RouletteSlot.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/SoundManager.h"

namespace game {

void RouletteSlot::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"amountText", _amountTextPath},
                               {"icon", _iconPath},
                               {"selectedBackground", _selectedBackgroundPath}});
}

void RouletteSlot::Resolve() {
    if (_isResolved) {
        return;
    }
    // Set before the lookups, so a child that is not found stays null and is not searched for
    // again.
    _isResolved = true;
    const auto find = [this](const std::string& path) {
        return path.empty() ? nullptr : Object().FindChild(path);
    };
    engine::GameObject* amountObject = find(_amountTextPath);
    _amountTxt = amountObject ? amountObject->GetComponent<engine::Text>() : nullptr;
    engine::GameObject* iconObject = find(_iconPath);
    icon = iconObject ? iconObject->GetComponent<engine::Image>() : nullptr;
    selectedBackground = find(_selectedBackgroundPath);
}

void RouletteSlot::SetPrizeItem(std::shared_ptr<const PrizeItem> item) {
    Resolve();
    prizeItem = std::move(item);
    amount = prizeItem ? prizeItem->value : 0;
    if (icon) {
        icon->sprite = prizeItem ? prizeItem->icon : std::string();
    }
    if (_amountTxt) {
        const bool countable = prizeItem && prizeItem->isCountable;
        // Switched both ways because a slot can be refilled: a null or uncountable prize hides the
        // number, a later countable one brings it back.
        _amountTxt->Object().SetActive(countable);
        if (countable) {
            _amountTxt->text = std::to_string(amount);
        }
    }
}

void RouletteSlot::Select() {
    Resolve();
    if (selectedBackground) {
        selectedBackground->SetActive(true);
    }
}

void RouletteSlot::Deselect() {
    Resolve();
    if (selectedBackground) {
        selectedBackground->SetActive(false);
    }
}

void RouletteSlot::MakeSound() {
    if (soundMade) {
        return;
    }
    // Latched before the manager is looked up, so a slot counts as having ticked even when no
    // sound manager exists.
    soundMade = true;
    if (SoundManager* sounds = SoundManager::Instance(App())) {
        sounds->PlaySound(SoundManager::SoundName::RouletteSlot);
    }
}

}  // namespace game
