#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"
#include "game/economy/PrizeItem.h"
#include "game/ui/PanelBase.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class RouletteSlot;

// The end of every opened lootbox: a strip of prize slots scrolls under a fixed marker, slows at a
// random rate and stops; the slot under the marker gives its prize, drawn beforehand from the prize
// groups by a roll of 0..99.
class RoulettePanel : public PanelBase {
public:
    static constexpr const char* NoPrizeError = "Всё сломалось! Памагите!";

    // The first group whose range holds the roll, or null.
    static const Prize* GroupFor(const std::vector<Prize>& prizes, int roll);

    void Show() override;
    void SpawnItems();
    void RandomizePrizeType(RouletteSlot& slot);
    // Takes one stored lootbox (never below zero) and starts the spin.
    void Launch();
    void ShowPrize(std::shared_ptr<const PrizeItem> prizeItem);
    void TakePrize();
    void Close() override;  // the close control: only before a spin; the lootbox stays stored

    bool IsLaunched() const { return _isLaunched; }
    const std::vector<RouletteSlot*>& Slots() const { return slots; }
    const std::shared_ptr<const PrizeItem>& CurrentPrize() const { return currentPrize; }
    const std::vector<Prize>& Prizes() const { return prizes; }

    // "slotTemplate", "itemsAmount", "itemsHolder", "launchButton", "launchSpace", "inititalScrollSpeed",
    // "minVelocity", "maxVelocity", "line", "prizePanel", "prizeImage", "amountText", "takeButton",
    // "closeButton"; "prizes": [{"name", "minChance", "maxChance", "items": [prize items]}].
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void Update(float dt) override;

private:
    RouletteSlot* SlotUnderLine() const;
    engine::Routine ShowPrizeRoutine(std::shared_ptr<const PrizeItem> prizeItem);
    static void SetShown(engine::GameObject* object, bool show);

    std::string _slotTemplate = "Roulette slot";
    std::string _itemsHolderPath, _launchButtonPath, _launchSpacePath, _linePath, _prizePanelPath,
        _prizeImagePath, _amountTextPath, _takeButtonPath, _closeButtonPath;
    std::vector<RouletteSlot*> slots;  // children of the strip, alive as long as it is
    int _itemsAmount = 50;
    engine::Ref<engine::RectTransform> _itemsHolder;
    engine::Ref<engine::GameObject> _launchBtn, _launchSpace, _prizePanel, _closeBtn;
    float _inititalScrollSpeed = 40.0f;                // canvas units per frame at launch
    float _minVelocity = 10.0f, _maxVelocuty = 16.0f;  // bounds of the deceleration, speed units per second
    engine::Ref<engine::RectTransform> _line;
    engine::Ref<engine::Image> _prizeImg;
    engine::Ref<engine::Text> _amountTxt;
    float _velocity = 4.0f;
    bool _isLaunched = false;
    float _scrollSpeed = 0.0f;
    glm::vec2 _startHolderPos{0.0f};
    std::shared_ptr<const PrizeItem> currentPrize;
    RouletteSlot* prevSlot = nullptr;
    nlohmann::json _prizesJson;  // as authored; read into prizes when the panel first wakes
    std::vector<Prize> prizes;   // in priority order: the first group holding the roll wins
};

}  // namespace game
