#pragma once

#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "game/economy/PrizeItem.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// One slot of the roulette's strip: a prize's picture and, when it counts, its amount.
class RouletteSlot : public engine::Component {
public:
    void SetPrizeItem(std::shared_ptr<const PrizeItem> prizeItem);
    void Select();
    void Deselect();
    void MakeSound();  // the slot ticks once a spin
    void Reset() { soundMade = false; }

    const std::shared_ptr<const PrizeItem>& Item() const { return prizeItem; }
    bool SoundMade() const { return soundMade; }

    // "amountText", "icon", "selectedBackground": paths below the slot.
    void Configure(const nlohmann::json& properties) override;

private:
    void Resolve();

    std::string _amountTextPath = "Amount", _iconPath = "Icon", _selectedBackgroundPath = "Selected";
    bool _isResolved = false;
    engine::Text* _amountTxt = nullptr;
    engine::Image* icon = nullptr;
    engine::GameObject* selectedBackground = nullptr;
    std::shared_ptr<const PrizeItem> prizeItem;
    int amount = 0;
    bool soundMade = false;
};

}  // namespace game
